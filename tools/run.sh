#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it. Without flags it plays level 1 headless from the
# start button to its outcome page by script, with a fresh data folder (a first-time player), and prints
# what happens, the outcome, the coins and the highest open level. With flags, they go to the game as given.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPHRALLO_TESTS=OFF -DZEPHRALLO_BENCH=ON >/dev/null
cmake --build "$root/build/release" --target zephrallo
game="$root/build/release/zephrallo"
if [ "$#" -gt 0 ]; then
    exec "$game" "$@"
fi
data="$(mktemp -d "${TMPDIR:-/tmp}/zephrallo-run-XXXXXX")"
trap 'rm -rf -- "$data"' EXIT
"$game" --headless --quiet --level 1 --seed 1 --data-dir "$data" \
    --script "$root/tests/scenario/scripts/level01_complete.scenario"
