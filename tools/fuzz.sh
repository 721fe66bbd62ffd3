#!/usr/bin/env bash
# Builds the libFuzzer targets in build/fuzz (clang, AddressSanitizer and UndefinedBehaviourSanitizer), makes
# their seed corpora from the shipped files and runs each target for SECONDS (default 20). A crash, a leak, a
# hang of more than 5 s on one input or more than 2 GiB of memory stops with exit 1; the input that did it
# is kept in build/fuzz/artifacts/. Inputs that reach new code pile up in build/fuzz/corpus/, so a later run
# starts from where this one ended.
#   tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-20}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_level_data fuzz_scenario_script fuzz_preference_store)
build="$root/build/fuzz"

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja "${launcher[@]}" >/dev/null
cmake --build "$build"

# Seeds: every shipped level and data file (the first line names the file the rest replaces), every
# scenario script, and a small store written by the store's own code.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/fuzz_level_data" "$seeds/fuzz_scenario_script" "$seeds/fuzz_preference_store"
for f in "$root"/assets/levels/*.json; do
    { echo "levels/$(basename "$f")"; cat "$f"; } >"$seeds/fuzz_level_data/$(basename "$f")"
done
for f in animals guns themes rewards; do
    { echo "$f.json"; cat "$root/assets/$f.json"; } >"$seeds/fuzz_level_data/$f.json"
done
cp "$root"/tests/scenario/scripts/*.scenario "$seeds/fuzz_scenario_script/"
"$build/make_seed_store" "$seeds/fuzz_preference_store/prefs.db"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
# Scratch files of the targets in memory when the machine has it.
[ -w /dev/shm ] && export TMPDIR=/dev/shm
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for t in "${targets[@]}"; do
    mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
    log="$build/$t.log"
    echo "== $t for ${seconds}s"
    # No leak check after each input: SQLite keeps caches from one input to the next, so libFuzzer would scan
    # for leaks after nearly every one, at nine tenths of the store target's speed.
    if ! "$build/$t" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 -detect_leaks=0 \
        -artifact_prefix="$build/artifacts/$t/" "$build/corpus/$t" "$seeds/$t" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "$t: FAILED (the input is in build/fuzz/artifacts/$t/, the log in $log)"
        status=1
        continue
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "$t: ${runs:-?} inputs, ${speed:-?} a second, nothing found"
done
exit $status
