#!/usr/bin/env bash
# Installs the Debian packages that building and testing RZ5 need; does
# nothing when all of them are present.
set -euo pipefail

packages=(
  g++ clang lld cmake ninja-build make pkg-config ccache binutils
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  zlib1g-dev libbz2-dev libenet-dev
  libsqlite3-dev libsodium-dev libpq-dev postgresql
  libsdl2-dev libsdl2-mixer-dev libfreetype-dev libgl-dev libminizip-dev
  xvfb xauth fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$package")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
