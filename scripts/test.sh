#!/usr/bin/env bash
# Installs what is missing, builds, checks the source format and runs every test, then the
# tests without a window under the sanitizers (scripts/sanitize.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
status=0
# The sources follow .clang-format; the check names the files that do not.
scripts/check-format.sh || status=$?
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 600 || status=$?
cd ..
# The tests without a window once more under AddressSanitizer and UBSan (build-asan), and the
# threaded ones under ThreadSanitizer (build-tsan): a finding fails the command.
scripts/sanitize.sh address || status=$?
scripts/sanitize.sh thread || status=$?
cd build
# The closing line of the Python package's pytest run.
grep -E "^=+ .*(passed|failed|error).* in [0-9.]+s" Testing/Temporary/LastTest.log || true
exit "$status"
