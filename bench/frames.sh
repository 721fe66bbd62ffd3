#!/usr/bin/env bash
# Frame times of every level in play, through the scope and in the infrared view, with Mesa's software
# rasterizer on one thread and on all of them: median, 95th and 99th percentile in milliseconds, at
# 1280x720 on SDL's off-screen driver, uncapped (no vsync, no 60 fps limit).
#
#   bench/frames.sh [GAME_BINARY] [SECONDS]
#
# GAME_BINARY defaults to build/release/zephrallo (an optimised build: a sanitizer build measures the
# sanitizer). SECONDS of scripted play are measured after START (default 8). Levels without an infrared
# view show "-" in that column; VIEWS="walk" adds a row of walking and looking round (the other views stand).
# LEVELS="1 3", VIEWS="play" and THREADS="1" narrow the table. The world's resolution
# follows the frame rate (the "scale" column is its mean against the window's); SCALE=1 holds it at full.
# RUNS=3 plays each row three times and keeps the run with the lowest median: a shared machine only ever
# adds time.
set -u
cd "$(dirname "$0")/.."
game=${1:-build/release/zephrallo}
seconds=${2:-8}
levels=${LEVELS:-1 2 3 4 5 6 7 8}
views=${VIEWS:-play scope infrared}
scale=${SCALE:-}
runs=${RUNS:-1}
threads=${THREADS:-1 all}
[ -x "$game" ] || {
    echo "no game binary at $game (build it: cmake -S . -B build/release -G Ninja && cmake --build build/release --target zephrallo)" >&2
    exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The script of one view: START, the help closed, then the view held for the measured seconds.
script() {
    local view=$1 level=$2 file=$work/$1_$2.scenario data
    data=$(levelFile "$level")
    {
        echo "wait 0.5"
        # A level that skips its camera flight starts at once, with no description or help to close.
        if ! grep -q '"dontShowLevelCamera": *true' "$data"; then
            echo "tap StartButton"
            echo "tap HelpClose"
        fi
        if [ "$level" = 1 ]; then
            # The first level's tutorial opens the scope only after a look, a step and a shot.
            echo "drag 900 400 700 400 0.3"
            echo "press JoystickBg"
            echo "frames 5"
            echo "release JoystickBg"
            echo "wait 3.2"
            echo "aim target"
            echo "press Shootbtn"
            echo "frames 1"
            echo "release Shootbtn"
            echo "wait 0.5"
        fi
        echo "wait 0.5"
        case $view in
        # Aimed at the nearest animal where one is in the field at the start (the rescue level's come later).
        scope)
            grep -q '"isSaveVictimLevel": *true' "$data" || echo "aim nearest"
            echo "tap Zoombtn"
            echo "wait 1"
            ;;
        infrared) echo "tap InfraredButton"; echo "wait 0.5" ;;
        esac
        if [ "$view" = walk ]; then
            # Walking ahead on the stick while looking from side to side: the map follows every step.
            echo "touch 7 began 160 560"
            echo "touch 7 moved 160 470"
            local k
            for ((k = 0; k < seconds; ++k)); do
                echo "drag 900 400 760 400 0.5 1"
                echo "drag 760 400 900 400 0.5 1"
            done
            echo "touch 7 ended 160 470"
        else
            echo "wait $seconds"
        fi
    } >"$file"
    echo "$file"
}

# "frame times: frames 812: median 9.1 ms, 95th 12.0 ms, 99th 14.2 ms, worst 30.5 ms" -> "9.1 12.0 14.2",
# then the mean of "world resolution: 0.85 of the window's on average, ..." -> "0.85"
figures() {
    local out=$1 times mean
    times=$(echo "$out" | sed -n 's/^frame times: frames [0-9]*: median \([0-9.]*\) ms, 95th \([0-9.]*\) ms, 99th \([0-9.]*\) ms.*/\1 \2 \3/p')
    mean=$(echo "$out" | sed -n "s/^world resolution: \([0-9.]*\) of the window's.*/\1/p")
    [ -n "$times" ] && echo "$times ${mean:--}"
}

levelFile() { printf 'assets/levels/level%02d.json' "$1"; }

run() {
    local best="" f k
    for ((k = 0; k < runs; ++k)); do
        f=$(runOnce "$@")
        if [ -z "$best" ] || [ "${best%% *}" = "-" ] || { [ "${f%% *}" != "-" ] && awk -v a="${f%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; }; then
            best=$f
        fi
    done
    echo "$best"
}

runOnce() {
    local level=$1 view=$2 thread=$3 out
    local file
    file=$(script "$view" "$level")
    local env=(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy)
    [ "$thread" = all ] || env+=(LP_NUM_THREADS="$thread")
    out=$(env "${env[@]}" "$game" --assets "$PWD/assets" --quiet --fresh --seed 1 --level "$level" --size 1280x720 --uncapped \
        ${scale:+--render-scale "$scale"} --stats --script "$file" 2>&1)
    local f
    f=$(figures "$out")
    if [ -z "$f" ] || ! echo "$out" | grep -q "scenario passed"; then
        echo "- - - -"
    else
        echo "$f"
    fi
}

infraredLevel() { grep -q '"isInfraRedLevel": *true' "$(levelFile "$1")"; }

printf "%-6s %-9s %-7s %8s %8s %8s %6s\n" level view threads median p95 p99 scale
for level in $levels; do
    for view in $views; do
        for thread in $threads; do
            if [ "$view" = infrared ] && ! infraredLevel "$level"; then
                f="- - - -"
            else
                f=$(run "$level" "$view" "$thread")
            fi
            # shellcheck disable=SC2086
            printf "%-6s %-9s %-7s %8s %8s %8s %6s\n" "$level" "$view" "$thread" $f
        done
    done
done
