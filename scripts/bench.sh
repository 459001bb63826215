#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them (arguments go to Google Benchmark).
#   scripts/bench.sh --cpu   instead: the CPU the running program uses at x500 with the demo line's
#                            trains, as a share of one core over 30 s (after 10 s of start-up)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if [[ "${1:-}" == "--cpu" ]]; then
    # The real program offscreen, driven as a user by the restart test's child mode: the date
    # dialog answered, the speed raised to x500, the duty officers' calls answered.
    cmake --build "$root/build/bench" --target vorn_restart_test
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp -r "$root/data/." "$work/"
    (cd "$work" && QT_QPA_PLATFORM=offscreen exec "$root/build/bench/tests/restart/vorn_restart_test" \
        --child "$work" "$work/driver.log" >/dev/null 2>&1) &
    pid=$!
    sleep 10
    ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
    # The simulated minute of the last disk save (the hour and minute bytes of the snapshot's header),
    # to show that the window ran at x500 (250 simulated minutes in 30 s).
    minute() { od -A n -t u1 -j 18 -N 2 "$work/Save.sav" | awk '{print $1 * 60 + $2}'; }
    hz=$(getconf CLK_TCK)
    a=$(ticks) ma=$(minute)
    sleep 30
    b=$(ticks) mb=$(minute)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v t=$((b - a)) -v hz="$hz" -v m=$(((mb - ma + 1440) % 1440)) \
        'BEGIN { printf "CPU at x500 over 30 s: %.2f %% of one core (%d simulated minutes)\n", 100 * t / hz / 30, m }'
    exit 0
fi
cmake --build "$root/build/bench" --target vorn_bench
QT_QPA_PLATFORM=offscreen "$root/build/bench/bench/vorn_bench" "$@"
