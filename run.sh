#!/usr/bin/env bash
# Builds the program and starts it. Without a board, the program offers simulation
# and replays data/flowdemo.vrxraw.
set -euo pipefail
cd "$(dirname "$0")"
tools/scripts/ensure-packages.sh

# Its own build folder without tests and benchmarks: it builds only what it starts.
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build-run -j "$(nproc)"

if [[ -x build-run/bin/vevided_Veltrona_II ]]; then
    exec build-run/bin/vevided_Veltrona_II "$@"
fi
# Until the program window exists: the measurement run in the terminal, on a plugged board or,
# without one, replaying data/flowdemo.vrxraw (options: --seconds N, --recording FILE, --raw-save).
exec build-run/bin/vevided-console "$@"
