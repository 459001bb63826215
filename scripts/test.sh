#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite: once plainly, once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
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
