#!/usr/bin/env bash
# The shipped demo line (data/, the diagram's resource bitmaps) must be exactly what its generator
# writes: regenerates into a temporary folder and compares byte for byte.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exec python3 "$root/tools/make_demo_line.py" --check
