#!/usr/bin/env bash
# Installs what is missing, builds the game with AddressSanitizer and UndefinedBehaviourSanitizer and runs the tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEPHRALLO_SANITIZE=ON >/dev/null
cmake --build "$root/build/asan"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$root/build/asan" --output-on-failure -j "$(nproc)" "$@"
# Each fuzz target for a short bounded time (tools/fuzz.sh SECONDS for a longer run).
"$root/tools/fuzz.sh" "${ZEPHRALLO_FUZZ_SECONDS:-20}"
