#!/usr/bin/env bash
# Fails when a tracked C or C++ source differs from what clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/../.."
format=$(command -v clang-format-14 || command -v clang-format)
git ls-files -z -- '*.c' '*.h' '*.cpp' | xargs -0 "$format" --dry-run --Werror
