#!/usr/bin/env bash
# Installs the Debian packages the game builds and tests on, when they are missing. As root it runs apt-get
# itself; otherwise through sudo when sudo works without asking (sudo -n, so CI never hangs on a prompt), and
# else it prints the command to run as root and exits 1.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

packages=(
    # build and tests
    cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
    # the engine and the game
    libbullet-dev librecast-dev libglm-dev libsqlite3-dev nlohmann-json3-dev libcli11-dev libstb-dev
    fonts-dejavu-core
    # window, sound and OpenGL ES through Mesa
    libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl1 libegl-mesa0 libgles2
    # web requests and the test HTTP server
    libcurl4-openssl-dev libcpp-httplib-dev
    # the studio cloud backend and the throwaway server its tests start
    libpq-dev libssl-dev postgresql postgresql-common
    # fuzzing (libFuzzer)
    clang libclang-rt-14-dev
    # the crash tests: kills injected at the store's writes
    strace
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

install=(apt-get install -y --no-install-recommends "${missing[@]}")
update=(apt-get update)
# A fresh image often ships without package lists: fetch them first, as an install would fail anyway.
lists_empty=false
compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null || lists_empty=true

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        # sudo resets the environment: hand the frontend setting through explicitly.
        as_root=(sudo -n env DEBIAN_FRONTEND=noninteractive)
    else
        if command -v sudo >/dev/null 2>&1; then
            reason="sudo asks for a password"
        else
            reason="sudo is not installed"
        fi
        command="DEBIAN_FRONTEND=noninteractive ${install[*]}"
        $lists_empty && command="${update[*]} && $command"
        {
            echo "install-deps: missing packages: ${missing[*]}"
            echo "install-deps: not root and $reason; run this as root, then try again:"
            echo "    $command"
        } >&2
        exit 1
    fi
fi

echo "installing: ${missing[*]}"
if $lists_empty; then
    "${as_root[@]}" "${update[@]}"
fi
"${as_root[@]}" "${install[@]}" || {
    "${as_root[@]}" "${update[@]}"
    "${as_root[@]}" "${install[@]}"
}
