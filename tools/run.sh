#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it. Without flags it starts the game as a player gets
# it: at the loading scene, in a window (where no display can be opened the game says so and plays
# headless), with the saved state in the player's data folder ($XDG_DATA_HOME/zephrallo, else
# ~/.local/share/zephrallo), so progress, coins and guns are kept from one run to the next, and without the
# game's log lines in the terminal. With flags, they
# go to the game as given: `--fresh` plays as a first-time player in a temporary data folder that goes when
# the game ends, `--level N` starts level N as the menu would.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPHRALLO_TESTS=OFF -DZEPHRALLO_BENCH=ON >/dev/null
cmake --build "$root/build/release" --target zephrallo zephrallo_navmesh
game="$root/build/release/zephrallo"
if [ "$#" -gt 0 ]; then
    exec "$game" "$@"
fi
exec "$game" --quiet
