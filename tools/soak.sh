#!/usr/bin/env bash
# A long headless run, for memory that keeps growing (not part of CI). Builds the game (RelWithDebInfo, in
# build/release) and plays the demo level (--scene TestLevel) and level 7 (--level 7) for MINUTES of game
# time each (default 60), with nobody playing: the player stands at the start until the wolves get him,
# and play goes on after the outcome. For each run it prints, at the start, every 10 minutes and at the
# end, the game time, the resident memory of the game (VmRSS of /proc/PID/status) and the living animals;
# then the peak (VmHWM) and the real time the run took.
#
#   tools/soak.sh [MINUTES]
#
# The samples come from the scenario's dump lines: at each one the game is stopped (SIGSTOP) while its
# memory is read, so the figure belongs to that moment of play.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
minutes="${1:-60}"
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -lt 1 ] || [ "$minutes" -gt 1440 ]; then
    echo "soak: MINUTES must be a whole number from 1 to 1440, not \"$minutes\"" >&2
    exit 2
fi
if [ ! -r /proc/self/status ]; then
    echo "soak: needs /proc (Linux) to read the game's memory" >&2
    exit 2
fi

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEPHRALLO_TESTS=OFF >/dev/null
cmake --build "$build" --target zephrallo zephrallo_navmesh >/dev/null
game="$build/zephrallo"

work="$(mktemp -d "${TMPDIR:-/tmp}/zephrallo-soak-XXXXXX")"
trap 'rm -rf -- "$work"' EXIT

# The scenario: a sample once the scene is up, one every 10 minutes of game time, one at the end, then a
# little more play so that the game is still there when its last sample is read. A level with an intro
# starts when its START is tapped (and the help closed); the demo level starts on its own.
write_script() { # FILE [START]
    {
        echo "frames 1"
        echo "dump"
        if [ -n "${2:-}" ]; then
            echo "wait 1"
            echo "tap StartButton"
            echo "tap HelpClose"
        fi
        left=$((minutes * 60))
        while [ "$left" -gt 0 ]; do
            chunk=$((left < 600 ? left : 600))
            echo "wait $chunk"
            echo "dump"
            left=$((left - chunk))
        done
        echo "wait 30"
    } >"$1"
}
write_script "$work/demo.scenario"
write_script "$work/level7.scenario" start

kb() { # the named figure of /proc/PID/status, in kB
    awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"
}

soak() {
    local name="$1"
    shift
    local data="$work/data-$name"
    mkdir -p "$data"
    echo "== $name: $minutes min of game time ($*)"
    printf '  %8s  %10s  %7s\n' "game min" "VmRSS kB" "animals"
    local started=$SECONDS
    local first="" last="" peak=""
    coproc GAME { exec "$game" --headless --quiet --seed 1 --data-dir "$data" --script "$work/$name.scenario" "$@" 2>&1; }
    local pid=$GAME_PID
    local line time animals rss
    while IFS= read -r line <&"${GAME[0]}"; do
        case "$line" in
        '{"'*)
            kill -STOP "$pid" 2>/dev/null || true
            rss="$(kb "$pid" VmRSS)"
            peak="$(kb "$pid" VmHWM)"
            kill -CONT "$pid" 2>/dev/null || true
            time="$(grep -o '"time":[0-9.e+-]*' <<<"$line" | cut -d: -f2)"
            animals="$(grep -o '"animals":[0-9]*' <<<"$line" | cut -d: -f2)"
            printf '  %8.1f  %10s  %7s\n' "$(awk -v t="$time" 'BEGIN { print t / 60 }')" "$rss" "$animals"
            [ -n "$first" ] || first="$rss"
            last="$rss"
            ;;
        *error* | *failed* | *stopped*) echo "  $line" ;;
        esac
    done
    local code=0
    wait "$pid" || code=$?
    if [ -z "$first" ]; then
        echo "  exit $code; no sample was read"
        return 1
    fi
    echo "  exit $code; VmRSS $first kB at the start, $last kB at the end ($((last - first)) kB);" \
        "peak $peak kB; $((SECONDS - started)) s of real time"
    [ "$code" -eq 0 ]
}

status=0
soak demo --scene TestLevel || status=1
soak level7 --level 7 || status=1
exit "$status"
