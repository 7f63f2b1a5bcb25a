#!/usr/bin/env bash
# Installs every Debian package Vortex needs to build, run and test. Safe to run again.
# With --fuzz, also what the clang "fuzz" preset needs (scripts/fuzz.sh passes it).
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libsqlite3-dev sqlite3 rapidjson-dev libzip-dev libpugixml-dev
  librsvg2-dev libcairo2-dev libfreetype-dev fonts-dejavu-core libvorbis-dev libogg-dev
  libpng-dev libjpeg-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zip unzip
  desktop-file-utils appstream groff-base   # the tests validate the desktop entry, the metainfo, the manual pages
  xvfb xauth                                # and open a real window on a virtual display
  default-jdk-headless   # the Java bridge tests load the game library into a Java VM
)
if [ "${1:-}" = --fuzz ]; then
  packages+=(clang libclang-rt-dev)   # libFuzzer and clang's sanitizer runtimes
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
