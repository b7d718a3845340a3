#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game need.
# Idempotent: packages already present are skipped; nothing is downloaded at build time.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git python3
    libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
    libgles-dev libegl-dev libgl1-mesa-dri
    libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libminizip-dev zlib1g-dev libpng-dev
    libfontconfig-dev libfreetype-dev fonts-noto-cjk
    libgtest-dev libgmock-dev libbenchmark-dev
    vorbis-tools time
    clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    echo "setup: installing ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
