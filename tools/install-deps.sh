#!/usr/bin/env bash
# Installs the Debian packages Pathfall builds and runs with, skipping those already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libbullet-dev libsdl2-dev libepoxy-dev libegl-dev libgl-dev
  nlohmann-json3-dev libsqlite3-dev libfreetype-dev libpng-dev zlib1g-dev libstb-dev libcli11-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libegl1-mesa libgl1-mesa-dri libegl-mesa0
  python3 clang-format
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
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
