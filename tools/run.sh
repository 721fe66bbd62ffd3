#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it. Without flags it opens the game in a window at
# level 1, as the menu's start leaves it, with a fresh data folder (a first-time player), for a person to
# play with mouse, touch screen and keyboard; where no display can be opened the game says so and plays
# headless. With flags, they go to the game as given.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPHRALLO_TESTS=OFF -DZEPHRALLO_BENCH=ON >/dev/null
cmake --build "$root/build/release" --target zephrallo zephrallo_navmesh
game="$root/build/release/zephrallo"
if [ "$#" -gt 0 ]; then
    exec "$game" "$@"
fi
data="$(mktemp -d "${TMPDIR:-/tmp}/zephrallo-run-XXXXXX")"
trap 'rm -rf -- "$data"' EXIT
echo "(level 1 played by script, without a window: bash tools/run.sh --headless --quiet --level 1 --data-dir \"\$(mktemp -d)\" --script tests/scenario/scripts/level01_complete.scenario)"
"$game" --quiet --level 1 --seed 1 --data-dir "$data"
