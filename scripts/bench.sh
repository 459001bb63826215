#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them (arguments go to Google Benchmark).
#   scripts/bench.sh --cpu   instead: the CPU the running program uses at x500 with the demo line's
#                            trains, as a share of one core over 30 s (after 10 s of start-up),
#                            with the main window alone and with the executed-movement window shown
#   scripts/bench.sh --start [N]   instead: the time from the program's start to the date dialog
#                            painted on a fresh start, min / median / max over N starts (7)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# The real program offscreen, driven as a user by the restart test's child mode: the date dialog
# answered, the speed raised to x500, the duty officers' calls answered; with "gid" the
# executed-movement window shown besides (the Tab key's action).
child() {  # WORK_DIR [gid]
    (cd "$1" && QT_QPA_PLATFORM=offscreen exec "$root/build/bench/tests/restart/vorn_restart_test" \
        --child "$1" "$1/driver.log" ${2:-} >/dev/null 2>&1) &
}
if [[ "${1:-}" == "--cpu" ]]; then
    cmake --build "$root/build/bench" --target vorn_restart_test
    cpu() {  # [gid]
        local work pid
        work=$(mktemp -d)
        cp -r "$root/data/." "$work/"
        child "$work" "${1:-}"
        pid=$!
        sleep 10
        ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
        # The simulated minute of the last disk save (the hour and minute bytes of the snapshot's
        # header), to show that the program ran at x500 (250 simulated minutes in 30 s).
        minute() { od -A n -t u1 -j 18 -N 2 "$work/Save.sav" | awk '{print $1 * 60 + $2}'; }
        local hz a ma b mb
        hz=$(getconf CLK_TCK)
        a=$(ticks) ma=$(minute)
        sleep 30
        b=$(ticks) mb=$(minute)
        kill "$pid"
        wait "$pid" 2>/dev/null || true
        local shown="the main window"
        [[ -n "${1:-}" ]] && grep -q "executed-movement window shown" "$work/driver.log" &&
            shown="the executed-movement window shown"
        awk -v t=$((b - a)) -v hz="$hz" -v m=$(((mb - ma + 1440) % 1440)) -v shown="$shown" \
            'BEGIN { printf "CPU at x500 over 30 s, %s: %.2f %% of one core (%d simulated minutes)\n", shown, 100 * t / hz / 30, m }'
        rm -rf "$work"
    }
    cpu
    cpu gid
    exit 0
fi
if [[ "${1:-}" == "--start" ]]; then
    # From the program's launch to the date dialog painted on a fresh start, over ${2:-7} starts.
    cmake --build "$root/build/bench" --target vorn_restart_test
    times=()
    for ((k = 0; k < ${2:-7}; ++k)); do
        work=$(mktemp -d)
        cp -r "$root/data/." "$work/"
        launched=$(date +%s%N)
        child "$work"
        pid=$!
        for ((t = 0; t < 100; ++t)); do
            grep -q "^first paint of" "$work/driver.log" 2>/dev/null && break
            sleep 0.1
        done
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        painted=$(sed -n 's/^first paint of .* at \([0-9]*\) ns$/\1/p' "$work/driver.log" | head -1)
        times+=("$(awk -v a="$launched" -v b="$painted" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')")
        rm -rf "$work"
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END {
        printf "start to the date dialog painted over %d starts: min %.1f / median %.1f / max %.1f ms\n",
            NR, v[1], v[int((NR + 1) / 2)], v[NR] }'
    exit 0
fi
cmake --build "$root/build/bench" --target vorn_bench
QT_QPA_PLATFORM=offscreen "$root/build/bench/bench/vorn_bench" "$@"
