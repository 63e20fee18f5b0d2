#!/usr/bin/env bash
# Runs 1qn in the run folder on the bundled one-year Type B sample forcing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
run="$root/build/run"
cp "$root/sample/forcing_typeA.txt" "$root/sample/forcing_typeB.txt" "$run/"
cp "$root/sample/par.inf" "$run/par.inf"
cd "$run"
./1qn </dev/null | tail -n 3
echo "Results: $run/Temperature.txt, $run/Depth.txt, $run/Flux.txt"
