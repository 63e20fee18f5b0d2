#!/usr/bin/env bash
# Installs what is missing, builds, checks the source format and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
status=0
# The sources follow .clang-format; the check names the files that do not.
scripts/check-format.sh || status=$?
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 600 || status=$?
# The closing line of the Python package's pytest run.
grep -E "^=+ .*(passed|failed|error).* in [0-9.]+s" Testing/Temporary/LastTest.log || true
exit "$status"
