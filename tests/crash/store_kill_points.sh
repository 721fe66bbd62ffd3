#!/usr/bin/env bash
# Kills the game with SIGKILL at each write system call its preference store makes while a level is
# completed (the real game, playing level 1 by script on a prepared store) and while a gun is bought (the
# purchase's writes, one batch, by preference_tool), one kill per run, and opens the store after each:
# it must open cleanly (nothing moved aside, nothing called damaged) and hold the old values or the new
# ones, never a mix. The kills come from strace's fault injection; the calls are counted in a first,
# unkilled run.
#   store_kill_points.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source=$2
game=$build/zephrallo
tool=$build/preference_tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# The leak check cannot run under ptrace, and a killed run leaks by design.
export ASAN_OPTIONS=detect_leaks=0

fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

command -v strace >/dev/null || {
    echo "FAILED: strace is not installed (tools/install-deps.sh installs it)"
    exit 1
}

# The store's writes. Its shared-memory index (-shm) is left out: it is rebuilt from the log after a
# crash, and it is the only file the game's own thread writes (at the open), so counting it would put the
# game thread's calls in front of the writer's.
syscalls=(pwrite64 write fsync fdatasync ftruncate unlink rename)
syscall_list=$(
    IFS=,
    echo "${syscalls[*]}"
)

store_paths() { # DATA_DIR: strace's path filter for the store's files
    local s=$1/preferences.sqlite3
    echo "-P $s -P $s-wal -P $s-journal"
}

dump() { # DATA_DIR: the store's values, as the next run of the game reads them
    "$tool" "$1" dump 2>"$work/dump.err"
}

# One scenario: NAME, a function that prepares the store in $data, and the command that changes it.
scenario() {
    local name=$1 prepare=$2
    shift 2
    local data=$work/$name/data
    local old new trace points=0 killed=0 saw_old=0 saw_new=0

    rm -rf "$work/$name" && mkdir -p "$work/$name"
    "$prepare" "$data" || {
        fail "$name: cannot prepare the store"
        return
    }
    old=$(dump "$data")

    # The unkilled run: the new values, and how many of each call the store makes.
    trace=$work/$name/trace
    # shellcheck disable=SC2046
    strace -f -qq --seccomp-bpf -o "$trace" $(store_paths "$data") -e trace="$syscall_list" \
        "$@" >"$work/$name/run.out" 2>&1 || {
        fail "$name: the unkilled run failed"
        tail -5 "$work/$name/run.out"
        return
    }
    new=$(dump "$data")
    [ "$old" != "$new" ] || fail "$name: the run changed nothing in the store"

    for call in "${syscalls[@]}"; do
        # Calls are counted per thread by strace's injection: the most any one thread makes.
        local count
        count=$(grep -E "^[0-9]+ +$call\(" "$trace" | awk '{print $1}' | sort | uniq -c | sort -rn |
            awk 'NR == 1 {print $1}')
        for ((n = 1; n <= ${count:-0}; n++)); do
            points=$((points + 1))
            rm -rf "$data"
            "$prepare" "$data"
            # strace ends as its tracee did: killed, too. (The subshell keeps bash from reporting it.)
            # shellcheck disable=SC2046
            (strace -f -qq -o /dev/null $(store_paths "$data") \
                -e trace="$syscall_list" -e inject="$call:signal=KILL:when=$n" \
                "$@" >"$work/$name/kill.out" 2>&1
                echo $? >"$work/code") 2>/dev/null
            local code
            code=$(cat "$work/code")
            [ "$code" -eq 137 ] && killed=$((killed + 1))
            local now
            now=$(dump "$data") || fail "$name: after a kill at $call #$n the store does not open as a file"
            if [ "$now" = "$old" ]; then
                saw_old=$((saw_old + 1))
            elif [ "$now" = "$new" ]; then
                saw_new=$((saw_new + 1))
            else
                fail "$name: after a kill at $call #$n the store holds a mix:"
                echo "$now" | sed 's/^/    /'
            fi
            if grep -qE "damaged|cannot" "$work/dump.err"; then
                fail "$name: after a kill at $call #$n the store is not clean:"
                sed 's/^/    /' "$work/dump.err"
            fi
            if compgen -G "$data/*.broken-*" >/dev/null; then
                fail "$name: after a kill at $call #$n a file was moved aside"
            fi
        done
    done
    echo "$name: $points kill points ($killed killed): $saw_old left the old values, $saw_new the new"
    [ "$points" -gt 0 ] || fail "$name: no write of the store was seen"
    [ "$killed" -eq "$points" ] || fail "$name: $((points - killed)) of the runs were not killed"
    [ "$saw_old" -gt 0 ] && [ "$saw_new" -gt 0 ] || fail "$name: the kills never fell on both sides of the commit"
}

# A player who has visited the menu once, before their first level.
first_level_store() {
    "$tool" "$1" put int totalCoins 0 string gunPurchased 1000000000 int Sensitivityvalue 2 \
        int latestGunUnlocked 0
}

# A player with coins to spend in the gun shop.
gun_shop_store() {
    "$tool" "$1" put int totalCoins 1000 string gunPurchased 1100000000 int latestGunUnlocked 1 \
        int currentlevel 4
}

started=$SECONDS
scenario level_complete first_level_store \
    "$game" --headless --quiet --level 1 --seed 1 --data-dir "$work/level_complete/data" \
    --script "$source/tests/scenario/scripts/level01_complete.scenario"
scenario gun_purchase gun_shop_store "$tool" "$work/gun_purchase/data" buy 3 250
echo "the kill points took $((SECONDS - started)) s"

[ "$failures" -eq 0 ] && echo "every kill left the store with the old values or the new"
exit $((failures > 0))
