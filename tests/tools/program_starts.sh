#!/usr/bin/env bash
# The program, started from its one place in the build folder on the shipped demo line in a fresh
# working folder, headless: it must still be running (waiting at the start-date dialog) when the
# timeout ends it. Any other end fails.
set -u
program=$1
data=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp -r "$data/." "$dir/"
cd "$dir" || exit 1
QT_QPA_PLATFORM=offscreen timeout 3 "$program" >/dev/null 2>&1
status=$?
if [ "$status" -ne 124 ]; then
  echo "the program ended with status $status before the timeout" >&2
  exit 1
fi
