#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/, AddressSanitizer + UBSan, Qt-free
# libraries only) and runs them from the seeds in fuzz/corpus/<target>/.
#
# Usage: fuzz/run.sh [-t SECONDS | -n RUNS] [-T SECONDS] [--smoke] [--no-build] [TARGET...]
#   -t SECONDS    time per target (default 60)
#   -n RUNS       executions per target instead of a time
#   -T SECONDS    time-out of one input (default 20; it is wall time, so a long run that may be
#                 paused with SIGSTOP needs more)
#   --smoke       the check of ./test.sh: each family of targets gets about 20 s in all, inputs
#                 found go to a scratch folder that is removed afterwards
#   --no-build    run the targets as built (a long run while the sources change)
#   TARGET        names without the fuzz_ prefix (default: all)
# Inputs found by long runs are kept in build-fuzz/corpus/<target>/ (outside the repository);
# a crash leaves its input as build-fuzz/artifacts/<target>-crash-* and ends with status 1.
# Prints one line per target: executions, executions per second, coverage (seeds -> end), seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

# Families and their members; --smoke shares 20 s among the members of each family.
declare -A family=(
  [replies]="reply_framing"
  [decoders]="measurement_record newest_record reference_record calibration"
  [conversation]="conversation"
  [files]="wavelength_file reference_file sample_file data_list"
  [ini]="ini_file program_ini"
  [standards]="cgats_standards cxf3_standards"
)
smoke_seconds=20

limit=(-max_total_time=60)
input_timeout=20
smoke=0
make=1
targets=()
while (($#)); do
  case "$1" in
    -t) limit=(-max_total_time="$2"); shift 2 ;;
    -n) limit=(-runs="$2"); shift 2 ;;
    -T) input_timeout=$2; shift 2 ;;
    --smoke) smoke=1; shift ;;
    --no-build) make=0; shift ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if ((${#targets[@]} == 0)); then
  for f in replies decoders conversation files ini standards; do targets+=(${family[$f]}); done
fi

if ((make)); then
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON \
    -DORVANE_GUI=OFF -DORVANE_BENCH=OFF -DORVANE_SANITIZE=address,undefined \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
  cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
fi

# The harnesses write their input files under TMPDIR; a memory file system keeps that cheap.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
scratch=""
if ((smoke)); then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
fi
mkdir -p build-fuzz/artifacts

seconds_for() {  # smoke budget of one target: its family's 20 s shared by the members
  local f members
  for f in "${!family[@]}"; do
    members=(${family[$f]})
    if [[ " ${family[$f]} " == *" $1 "* ]]; then echo $((smoke_seconds / ${#members[@]})); return; fi
  done
  echo "$smoke_seconds"
}

status=0
summary=()
for target in "${targets[@]}"; do
  work=${scratch:-build-fuzz/corpus}/$target
  mkdir -p "$work"
  run_limit=("${limit[@]}")
  ((smoke)) && run_limit=(-max_total_time="$(seconds_for "$target")")
  log=build-fuzz/artifacts/$target.log
  echo "== fuzz_$target ${run_limit[*]}"
  started=$SECONDS
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     build-fuzz/fuzz/fuzz_"$target" "${run_limit[@]}" -timeout="$input_timeout" -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/"$target"- \
       "$work" fuzz/corpus/"$target" >"$log" 2>&1; then
    result=ok
  else
    result="FAILED (see $log)"
    status=1
    tail -n 40 "$log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
  covered=$(sed -n 's/.*INITED cov: \([0-9]*\).*/\1/p' "$log" | head -n1)
  covered+=" -> $(grep -o 'cov: [0-9]*' "$log" | tail -n1 | cut -d' ' -f2)"
  summary+=("$(printf '%-20s %12s runs %8s exec/s  cov %-12s %6d s  %s' "$target" "${runs:-?}" \
    "${speed:-?}" "$covered" $((SECONDS - started)) "$result")")
done
printf '%s\n' "${summary[@]}"
exit "$status"
