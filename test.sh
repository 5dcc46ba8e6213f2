#!/usr/bin/env bash
# Builds everything and runs the tests: the normal build (with the GUI on Qt's offscreen
# platform), the core under AddressSanitizer + UndefinedBehaviorSanitizer, the device
# link under ThreadSanitizer, and a short run of every fuzz target (clang, build-fuzz/).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-deps.sh gui
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# Layers run one way and Qt stays in ui/; the checker ships with the shared material beside
# the checkout, so a checkout without it skips this step.
if [[ -f ../shared/tools/layering.py ]]; then
  layering=$(python3 ../shared/tools/layering.py --qt-folders ui)
  echo "$layering"
  [[ "$(tail -n1 <<<"$layering")" == "layering: 0 folder cycles, 0 Qt includes outside ui" ]]
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DORVANE_GUI=OFF -DORVANE_BENCH=OFF \
  -DORVANE_SANITIZE=address,undefined >/dev/null
cmake --build build-asan -j"$jobs"

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DORVANE_GUI=OFF -DORVANE_BENCH=OFF \
  -DORVANE_SANITIZE=thread >/dev/null
# Only the device link, the folder listing and the library's start-up (the index read beside
# the listing, matched on the readers' threads) run threads of their own; the rest gains nothing
# from a TSan build.
tsan_targets=$(cmake --build build-tsan --target help | awk '/^\.\.\. (device_tests|foundation_tests|store_tests|orvane-sim)$/ {print $2}')
if [[ -n "$tsan_targets" ]]; then
  cmake --build build-tsan -j"$jobs" --target $tsan_targets
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer (core) =="
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"
if [[ -x build-tsan/tests/device_tests ]]; then
  echo "== ThreadSanitizer (device link, folder listing, library start-up) =="
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan --output-on-failure -L 'device|foundation|store' -j"$jobs"
fi
echo "== Fuzz targets (about 20 s per family; a target that no longer builds or crashes fails) =="
fuzz/run.sh --smoke
echo "== Tests =="
ctest --test-dir build --output-on-failure -j"$jobs"
