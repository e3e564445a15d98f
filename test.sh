#!/usr/bin/env bash
# Builds and runs every test, the tests with a QApplication also on other desktops (fonts,
# language, screen scale, widget style), then the suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
tools/scripts/ensure-packages.sh

jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DVEVIDED_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --timeout 600 --output-on-failure --no-tests=error -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEVIDED_SANITIZE=ON \
      -DBUILD_TESTING=ON -DVEVIDED_BENCHMARKS=OFF -DVEVIDED_WERROR=ON -DVEVIDED_DESKTOP_RUNS=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --timeout 600 --output-on-failure --no-tests=error -j "$jobs"
