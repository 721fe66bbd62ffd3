#!/usr/bin/env bash
# Installs the game from the build tree into a scratch prefix, moves the prefix elsewhere and runs the
# installed binary from an unrelated folder: it plays level 1 by script, checks its data, and reads its own
# copy of the data (a broken copy is refused, a missing one is named with where the game looked).
#   moved_install.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ZEPHRALLO_ASSETS
failures=0

fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# Runs the installed game with the given arguments from the unrelated folder; sets $out and $code.
game() {
    out=$(cd "$work/elsewhere" && "$prefix/bin/zephrallo" "$@" 2>&1)
    code=$?
}

expect() { # expect CODE TEXT WHAT
    if [ "$code" -ne "$1" ]; then
        fail "$3: exit $code, expected $1"
        echo "$out" | tail -20
    elif ! grep -qF -- "$2" <<<"$out"; then
        fail "$3: no \"$2\" in the output"
        echo "$out" | tail -20
    fi
}

cmake --install "$build" --prefix "$work/first" >"$work/install.log" || {
    cat "$work/install.log"
    echo "FAILED: cmake --install"
    exit 1
}
mkdir -p "$work/moved" "$work/elsewhere"
mv "$work/first" "$work/moved/game"
prefix=$work/moved/game

[ -x "$prefix/bin/zephrallo" ] || fail "no bin/zephrallo in the prefix"
[ -f "$prefix/share/zephrallo/assets/levels/level01.json" ] || fail "no share/zephrallo/assets in the prefix"
[ -e "$prefix/bin/assets" ] && fail "the build tree's assets link was installed"
if [ -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ]; then
    [ -f "$prefix/share/zephrallo/fonts/DejaVuSans.ttf" ] || fail "no font in share/zephrallo/fonts"
fi

cp "$source/tests/scenario/scripts/level01_complete.scenario" "$work/level01.scenario"
game --headless --quiet --level 1 --data-dir "$work/data" --script "$work/level01.scenario"
expect 0 "outcome complete, coins 100, currentlevel 2" "level 1 by script"

game check-levels
expect 0 "assets OK: " "check-levels"

# The game reads the installed copy, not the source it was built from.
echo '{"guns": []}' >"$prefix/share/zephrallo/assets/guns.json"
game check-levels
expect 1 "guns.json: guns: " "check-levels of a broken copy"
# check-levels reports refused data with 1; a game that cannot be played on it exits 2.
game --headless --quiet --level 1 --data-dir "$work/data2"
expect 2 "guns.json: guns: " "a run on a broken copy"
grep -qF "Zephrallo headless" <<<"$out" && fail "a run on refused data started a scene"

# --assets points it at other data.
game --assets "$source/assets" check-levels
expect 0 "assets OK: " "check-levels with --assets"

rm -rf "$prefix/share/zephrallo/assets"
game --headless --quiet --data-dir "$work/data3"
expect 2 "looked in $prefix/bin/assets and $prefix/share/zephrallo/assets" "a run without data"

[ "$failures" -eq 0 ] && echo "the moved install plays and checks its data"
exit $((failures > 0))
