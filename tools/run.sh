#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPHRALLO_TESTS=OFF -DZEPHRALLO_BENCH=ON >/dev/null
cmake --build "$root/build/release" --target zephrallo
exec "$root/build/release/zephrallo" "$@"
