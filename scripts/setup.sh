#!/usr/bin/env bash
# Installs what is missing, builds in Release, lays out the run folder and runs the model
# there on the bundled sample forcing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
scripts/run-sample.sh
