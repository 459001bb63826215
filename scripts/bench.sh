#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/bench" --target vorn_bench
QT_QPA_PLATFORM=offscreen "$root/build/bench/bench/vorn_bench" "$@"
