#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite: once plainly, once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then the load fuzzer and the snapshot fuzzer (clang
# with libFuzzer), each for a bounded time (VORN_FUZZ_SECONDS, 60 by default) on its committed seed
# corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
for variant in debug asan; do
  dir="$root/build/$variant"
  extra=()
  [ "$variant" = asan ] && extra=(-DVORN_SANITIZE=ON)
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORN_WERROR="${VORN_WERROR:-OFF}" "${extra[@]}" \
    >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== tests ($variant) =="
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done

# The fuzzers: the load fuzzer on data files, the snapshot fuzzer on snapshots of the demo line, each
# for a bounded time; new inputs they find go to a scratch folder, never into the committed corpus.
dir="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_FUZZ=ON \
  -DVORN_BENCH=OFF -DVORN_WERROR="${VORN_WERROR:-OFF}" >/dev/null
cmake --build "$dir" -j "$jobs" --target vorn_load_fuzzer vorn_snapshot_fuzzer
seconds=${VORN_FUZZ_SECONDS:-60}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fuzz() {
  local name=$1 binary=$2 corpus=$3
  shift 3
  echo "== $name (${seconds}s) =="
  mkdir "$scratch/$binary"
  set +e
  ASAN_OPTIONS=detect_leaks=0 "$dir/fuzz/$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$dir/" -print_final_stats=1 "$@" "$scratch/$binary" "$corpus" >"$scratch/$binary.log" 2>&1
  local status=$?
  set -e
  grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|load fuzzer|snapshot fuzzer)' \
    "$scratch/$binary.log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$scratch/$binary.log" >&2
    echo "$name: failed (status $status); the input is kept in $dir/" >&2
    exit 1
  fi
}
# Each fuzzer runs from a fixed seed (VORN_LOAD_FUZZ_SEED, VORN_SNAPSHOT_FUZZ_SEED) and, unless
# VORN_FUZZ_SECONDS asks for a longer run, for at most a fixed number of inputs, so that the test
# command fuzzes about the same ground each time; a longer run, or other seeds, explore further.
load_runs=() snapshot_runs=()
[ -n "${VORN_FUZZ_SECONDS:-}" ] || { load_runs=(-runs=15000); snapshot_runs=(-runs=2500); }
fuzz "load fuzzer" vorn_load_fuzzer "$root/fuzz/corpus" -seed="${VORN_LOAD_FUZZ_SEED:-1}" "${load_runs[@]}"
fuzz "snapshot fuzzer" vorn_snapshot_fuzzer "$root/fuzz/snapshot_corpus" -seed="${VORN_SNAPSHOT_FUZZ_SEED:-1}" \
  "${snapshot_runs[@]}"
