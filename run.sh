#!/usr/bin/env bash
# The main job: builds the program and runs it against the bundled instrument simulator.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-deps.sh gui
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [[ -x scripts/demo.sh ]]; then
  exec scripts/demo.sh "$@"
fi
echo "The colour of a perfect white reflector (31 bands of reflectance 1.0):"
printf '1 %.0s' {1..31} | build/orvane-cli colour
