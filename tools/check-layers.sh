#!/usr/bin/env bash
# Checks the layering of the sources by their #include lines:
#   - the engine layer (src/platform) includes no header of a game folder;
#   - the game (every other folder of src) includes no header of the libraries that only the engine layer
#     may use: Bullet, Recast/Detour, SDL, curl, SQLite, libpq, OpenSSL.
# Prints each offending include as "<file>:<line>: <include>: <rule>" and ends with "layers OK: ..." (exit 0)
# or "layers broken: N includes" (exit 1). The repository's root is the argument (default: this script's).
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
src="$root/src"
if [ ! -d "$src/platform" ]; then
    echo "check-layers: no $src/platform" >&2
    exit 2
fi

# The folders of the game and of what is built on it.
game_folders="state|level|player|animals|menu|services|cloud|scenes|content|app"
# Headers of the engine layer's libraries, as included (first path segment or file name).
engine_libraries='^(bt[A-Za-z0-9_]*\.h|Bullet[A-Za-z]*/|LinearMath/|bullet/|Recast[A-Za-z]*\.h|Detour[A-Za-z]*\.h|DebugUtils/|recastnavigation/|SDL[A-Za-z0-9_]*\.h|SDL2/|curl/|sqlite3[a-z]*\.h|libpq-fe\.h|libpq-events\.h|postgresql/|openssl/)'

faults=0
files=0

# Every include line of the sources under $1 that are not under $2 (when given), as file:line:text.
includes() {
    local dir="$1" skip="${2:-}"
    find "$dir" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.inl' -o -name '*.cpp' -o -name '*.cc' \) \
        ${skip:+-not -path "$skip/*"} -print0 | sort -z |
        xargs -0 -r grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' || true
}

count() {
    find "$1" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.inl' -o -name '*.cpp' -o -name '*.cc' \) \
        ${2:+-not -path "$2/*"} | wc -l
}

# The included path of an include line, without leading ./ and ../ segments.
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*)[">]'
target() {
    local path=""
    [[ "$1" =~ $include_re ]] && path="${BASH_REMATCH[1]}"
    while [[ "$path" == ./* || "$path" == ../* ]]; do
        path="${path#./}"
        path="${path#../}"
    done
    printf '%s' "$path"
}

# Reads grep's file:line:text lines and reports those whose included path matches $1 with reason $2.
check() {
    local pattern="$1" rule="$2" line file rest number text path
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        file="${line%%:*}"
        rest="${line#*:}"
        number="${rest%%:*}"
        text="${rest#*:}"
        path="$(target "$text")"
        if [[ "$path" =~ $pattern ]]; then
            text="${text#"${text%%[![:space:]]*}"}"
            printf '%s:%s: %s: %s\n' "${file#"$root"/}" "$number" "$text" "${rule//@/${path%%/*}}"
            faults=$((faults + 1))
        fi
    done
}

check "^($game_folders)/" "the engine layer includes a game header (@/)" < <(includes "$src/platform")
files=$((files + $(count "$src/platform")))

check "$engine_libraries" "game code includes a library of the engine layer (platform/ only)" \
    < <(includes "$src" "$src/platform")
files=$((files + $(count "$src" "$src/platform")))

if [ "$faults" -gt 0 ]; then
    echo "layers broken: $faults includes"
    exit 1
fi
echo "layers OK: $files files, no game header in src/platform, no engine library in the game"
