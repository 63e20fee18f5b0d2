#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd build
status=0
ctest --output-on-failure -j "$(nproc)" --timeout 600 || status=$?
# The closing line of the Python package's pytest run.
grep -E "^=+ .*(passed|failed|error).* in [0-9.]+s" Testing/Temporary/LastTest.log || true
exit "$status"
