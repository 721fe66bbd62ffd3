#!/usr/bin/env bash
# Takes the README's pictures of the game on SDL's offscreen driver (Mesa's software renderer): the menu,
# the daily reward, each theme in play, the scope, the infrared view, a running loop, predators, crossings,
# the rescue level and an outcome page. Builds the release game first. Pictures go to docs/pictures (or the
# folder given).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/docs/pictures}"
mkdir -p "$out"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPHRALLO_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target zephrallo zephrallo_navmesh >/dev/null
game="$root/build/release/zephrallo"
scripts="$root/tests/desktop/scripts"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

shot() { # NAME AFTER ARGS...
    local name="$1" after="$2"
    shift 2
    local data
    data="$(mktemp -d)"
    "$game" --quiet --seed 1 --data-dir "$data" --date 2027-01-01 "$@" --screenshot "$out/$name.png" --after "$after" >/dev/null
    rm -rf "$data"
    echo "$out/$name.png"
}

shot menu 4 --script "$root/tools/pictures/menu.scenario"
shot daily 4 --script "$root/tools/pictures/daily.scenario"
shot forest 2.5 --level 1 --script "$scripts/play_started.scenario"
shot scope 2.705 --level 2 --script "$scripts/scope_on_animal.scenario"
shot infrared 3 --level 3 --script "$scripts/infrared_view.scenario"
shot snow 2.5 --level 4 --script "$root/tools/pictures/started.scenario"
shot desert 2.5 --level 5 --script "$root/tools/pictures/started.scenario"
shot rescue 2.5 --level 6 --script "$root/tools/pictures/started.scenario"
shot loop 7.1 --level 20 --script "$root/tools/pictures/loop.scenario"
shot predators 28.6 --level 7 --script "$root/tools/pictures/predators.scenario"
shot crossing 46.6 --level 8 --script "$root/tools/pictures/crossing.scenario"
shot outcome 36 --level 1 --script "$root/tests/scenario/scripts/level01_complete.scenario"
