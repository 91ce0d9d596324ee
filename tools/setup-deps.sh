#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Both ./run and ./test call it; it does nothing when everything is present.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  # engine dependencies
  libsdl2-dev libsdl2-image-dev
  libpugixml-dev
  zlib1g-dev libminizip-dev
  liblzo2-dev
  libboost-dev
  libopenal-dev libvorbis-dev libogg-dev
  # data tools
  libfreetype-dev libpng-dev fonts-dejavu-core fonts-dejavu-extra libcairo2-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth zip unzip
  libplist-utils libplist-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
