#!/usr/bin/env bash
# Installs what is missing, builds Vortex with the given preset (asan by default: sanitizers on the
# whole suite) and runs every test with ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-asan}"
scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset"
