#!/usr/bin/env bash
# Installs what is missing, builds the simulator and starts it on the demo line in run/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target vorn
mkdir -p "$root/run"
# Fill the working folder from the shipped line; never overwrite what is there (saves, settings).
if [ -d "$root/data" ]; then
  cp -rn "$root/data/." "$root/run/" 2>/dev/null || true
fi
cd "$root/run"
exec "$root/build/release/vorn" "$@"
