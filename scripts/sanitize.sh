#!/usr/bin/env bash
# Builds and runs the tests without a window under a sanitizer, in a build folder of its own:
#   scripts/sanitize.sh address   AddressSanitizer and UBSan (build-asan): every test of the
#                                 model, the checker, batch and calibration, and the programs
#   scripts/sanitize.sh thread    ThreadSanitizer (build-tsan): the threaded tests (thread
#                                 pool, batch and quarn-batch, calibration and
#                                 quarn-calibrate)
# Every finding stops the program that made it and is written to the folder's
# sanitizer-logs/; the script shows them and exits non-zero when there is one, also when the
# test that started the program passed (a program expected to refuse its input, say).
# Optional: -j N (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-}"
shift || true
jobs="$(nproc)"
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs="$2"; shift 2 ;;
    *) echo "sanitize: unknown argument \"$1\"" >&2; exit 2 ;;
  esac
done
case "$kind" in
  address)
    folder=build-asan
    sanitize=address,undefined
    targets=(all)
    tests=()
    ;;
  thread)
    folder=build-tsan
    sanitize=thread
    targets=(batch_tests calibration_tests batch_program_tests quarn-calibrate)
    tests=(-R '^(batch_tests|calibration_tests|batch_program_tests|calibrate_program_tests)$')
    ;;
  *)
    echo "usage: scripts/sanitize.sh address|thread [-j N]" >&2
    exit 2
    ;;
esac

cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=Debug -DQUARN_SANITIZE="$sanitize" \
  -DQUARN_BUILD_GUI=OFF -DQUARN_BUILD_BENCH=OFF -DQUARN_BUILD_PYTHON=OFF >/dev/null
cmake --build "$folder" -j "$jobs" --target "${targets[@]}"

logs="$PWD/$folder/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"
export ASAN_OPTIONS="log_path=$logs/asan:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="log_path=$logs/ubsan:print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="log_path=$logs/tsan:halt_on_error=1:second_deadlock_stack=1"
status=0
(cd "$folder" && ctest --output-on-failure -j "$jobs" --timeout 600 "${tests[@]}") || status=$?
if compgen -G "$logs/*" >/dev/null; then
  echo "sanitize ($sanitize): findings in $folder/sanitizer-logs:" >&2
  for f in "$logs"/*; do
    echo "== $f" >&2
    head -n 60 "$f" >&2
  done
  status=1
fi
exit "$status"
