#!/usr/bin/env bash
# Makes the pictures the AppStream metainfo lists (packaging/vortex.metainfo.xml.in) from a build:
#   tools/screenshots.sh [BUILD_DIR] [OUT_DIR]   (defaults: build/release, BUILD_DIR/screenshots)
# Publish OUT_DIR as <homepage>/screenshots/.
set -euo pipefail
build="${1:-build/release}"
out="${2:-$build/screenshots}"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# The cover once loading is done, at the design size and in a wide window.
"$build/vortex" --res-dir "$build" --headless --frames 240 --seed 1 --data-dir "$data" --screenshot "$out/cover.png"
"$build/vortex" --res-dir "$build" --headless --frames 240 --seed 1 --data-dir "$data" --size 1280x720 \
  --screenshot "$out/wide-window.png"
echo "screenshots: $out/cover.png $out/wide-window.png"
