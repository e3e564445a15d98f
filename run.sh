#!/usr/bin/env bash
# Builds the program and opens its main window. Without a board, Start offers simulation
# and replays data/flowdemo.vrxraw.
set -euo pipefail
cd "$(dirname "$0")"
tools/scripts/ensure-packages.sh

# Its own build folder without tests and benchmarks: it builds only what it starts.
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build-run -j "$(nproc)"

exec build-run/bin/vevided_Veltrona_II "$@"
