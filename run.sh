#!/usr/bin/env bash
# Builds everything and starts the program. Without a board, the program offers simulation
# and replays data/flowdemo.vrxraw.
set -euo pipefail
cd "$(dirname "$0")"
tools/scripts/ensure-packages.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

if [[ -x build/bin/vevided_Veltrona_II ]]; then
    exec build/bin/vevided_Veltrona_II "$@"
fi
# Until the program window exists: the measurement run in the terminal, on a plugged board or,
# without one, replaying data/flowdemo.vrxraw (options: --seconds N, --recording FILE, --raw-save).
exec build/bin/vevided-console "$@"
