#!/usr/bin/env bash
# Installs what is missing, builds the simulator and starts it on the demo line in run/.
# The program is built at build/release/vorn; its settings file "Vorn.ini" is kept beside it.
# VORN_RUN_DIR names another working folder (the CI smoke run starts in a fresh one).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target vorn
program="$root/build/release/vorn"
if [ ! -x "$program" ]; then
  echo "run.sh: the build did not produce $program" >&2
  exit 1
fi
workdir=${VORN_RUN_DIR:-"$root/run"}
mkdir -p "$workdir"
# Fill the working folder from the shipped line; never overwrite what is there (saves, settings).
if [ -d "$root/data" ]; then
  cp -rn "$root/data/." "$workdir/" 2>/dev/null || true
fi
cd "$workdir"
exec "$program" "$@"
