#!/usr/bin/env bash
# The real program as an operator meets it, headless under a virtual X server against
# orvane-sim on 127.0.0.1:
#   start-up  from exec of orvane to the connection dialog mapped, and from Enter in the dialog
#             to the main window "KELTIS@ORVANE" mapped (the samples of DataBase are read and
#             listed before the window is shown); the operator's time in the dialog is left out.
#             Repeated, median reported.
#   idle CPU  the program connected to the simulator and idle (its 800 ms "dcnt" poll running),
#             from /proc/PID/stat over a fixed time after a settling pause; the simulator's CPU
#             over the same time is reported separately.
#
# Builds nothing: give the build folder (default build/, relative to the current folder). Runs
# in a temporary folder that is removed at the end: a program folder with a copy of orvane and a
# DataBase of realistic samples (a few measured from the simulator with orvane-cli, then copied
# under distinct names and dates), and a configuration folder used as XDG_CONFIG_HOME, so the
# user's ~/.config is never touched. Map times come from X MapNotify events (xev), so they do not
# depend on how often this script looks.
#
# --hard-links writes 1000 sample files and gives every further sample a hard link to one of them
# (for 100,000 or 1,000,000 samples; the list shows the linked file's own name and date-time).
# --drop-caches drops the page cache while the connection dialog is open (root only), so the
# samples are read from disk; the program's peak memory (VmHWM) is reported after each run.
#
# Usage: bench/gui_program.sh [BUILD_DIR] [--runs N] [--samples N] [--settle S] [--idle S]
#                             [--screenshot PNG] [--hard-links] [--drop-caches]
set -euo pipefail
export LC_NUMERIC=C  # $EPOCHREALTIME with a decimal point

build=""
runs=3
sample_count=10000
settle_seconds=5
idle_seconds=30
screenshot=""
hard_links=0
drop_caches=0
while (($#)); do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --samples) sample_count=$2; shift 2 ;;
    --settle) settle_seconds=$2; shift 2 ;;
    --idle) idle_seconds=$2; shift 2 ;;
    --screenshot) screenshot=$(realpath -m "$2"); shift 2 ;;
    --hard-links) hard_links=1; shift ;;
    --drop-caches) drop_caches=1; shift ;;
    -*) echo "usage: bench/gui_program.sh [BUILD_DIR] [--runs N] [--samples N] [--settle S] [--idle S] [--screenshot PNG]" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${build:-$root/build}" && pwd)
cd "$root"
for exe in orvane orvane-sim orvane-cli; do
  [[ -x $build/$exe ]] || { echo "gui_program: $build/$exe is missing; build it first" >&2; exit 1; }
done
for tool in Xvfb xdotool xev; do
  command -v "$tool" >/dev/null ||
    { echo "gui_program: $tool is missing; scripts/setup-deps.sh demo installs it" >&2; exit 1; }
done

source scripts/lib-xvfb.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-gui-program.XXXXXX")
finish() {
  stop_started
  rm -rf "$work"
}
trap finish EXIT
program_folder=$work/program
config_home=$work/config
mkdir -p "$program_folder/DataBase"
cp "$build/orvane" "$program_folder/"

fail() {
  echo "gui_program: $*" >&2
  exit 1
}
# Times are $EPOCHREALTIME values (seconds with 6 decimals), compared as microseconds.
us() { echo "${1/./}"; }
ms_between() { echo $((($(us "$2") - $(us "$1") + 500) / 1000)); }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The simulator as the program meets it (no records, nothing added); --verbose lets the polls
# be counted.
start_simulator "$build" "$work/sim.out" "$work/sim.log" --verbose ||
  fail "the simulator did not start ($(cat "$work/sim.log"))"
echo "Simulator on 127.0.0.1:$sim_port"

# --- DataBase: real measurements from the simulator, copied to the wanted count -----------------
template_count=20
((template_count > sample_count)) && template_count=$sample_count
started=$EPOCHREALTIME
"$build/orvane-cli" measure --tcp "127.0.0.1:$sim_port" --program-folder "$work/template" \
  --count "$template_count" >/dev/null || fail "orvane-cli measure failed"
# The measured references and wavelength files belong to a used program folder too.
for item in white.csv dark.csv nm; do
  [[ -e $work/template/$item ]] && cp -r "$work/template/$item" "$program_folder/"
done
templates=("$work/template/DataBase/"*_Sample*.csv)
((${#templates[@]} == template_count)) || fail "expected $template_count measured samples, found ${#templates[@]}"

# Copy i (1..N) of template (i-1) mod K is "SampleI", measured at 2024/01/01 00:00:00 plus i-1
# minutes (and a few seconds): line 1 (date-time) and line 6 (name) are replaced, and the file
# name is "<date-time digits>_SampleI.csv" as the program names it. DataList.csv lists them in
# order. Everything else of the file (code page 932, CR LF) is copied byte for byte.
real_files=$sample_count
((hard_links && real_files > 1000)) && real_files=1000
LC_ALL=C awk -v count="$sample_count" -v real="$real_files" -v links="$work/links.tsv" -v folder="$program_folder/DataBase" '
  FNR == 1 { k++ }
  FNR != 1 && FNR != 6 { body[k, FNR < 6 ? "head" : "tail"] = body[k, FNR < 6 ? "head" : "tail"] $0 "\n" }
  END {
    list = folder "/DataList.csv"
    for (i = 1; i <= count; i++) {
      m = i - 1; t = (m % k) + 1
      day = 1 + int(m / 1440); hour = int(m / 60) % 24; minute = m % 60; second = (i * 17) % 60
      dateTime = sprintf("2024/01/%02d %02d:%02d:%02d", day, hour, minute, second)
      name = "Sample" i
      file = sprintf("2024%02d%02d%02d%02d%02d_%s.csv", 1, day, hour, minute, second, name)
      if (i <= real) {
        printf "%s\r\n%s%s\r\n%s", dateTime, body[t, "head"], name, body[t, "tail"] > (folder "/" file)
        close(folder "/" file)
        files[i] = file
      } else {
        printf "%s\t%s\n", files[(i - 1) % real + 1], file > links
      }
      printf "%s\r\n", file > list
    }
    close(list)
    close(links)
  }' "${templates[@]}"
if [[ -s $work/links.tsv ]]; then
  python3 - "$program_folder/DataBase" "$work/links.tsv" <<'PY'
import os, sys
folder = sys.argv[1]
with open(sys.argv[2]) as pairs:
    for line in pairs:
        source, name = line.rstrip("\n").split("\t")
        os.link(os.path.join(folder, source), os.path.join(folder, name))
PY
fi
written=$(find "$program_folder/DataBase" -name '*_Sample*.csv' | wc -l)
((written == sample_count)) || fail "wrote $written sample files instead of $sample_count"
echo "DataBase: $sample_count samples ($(du -sh "$program_folder/DataBase" | cut -f1)) from $template_count measured, in $(ms_between "$started" "$EPOCHREALTIME") ms"

write_wifi_settings "$config_home" "$sim_port"
export XDG_CONFIG_HOME=$config_home

start_xvfb "$work/xvfb.log" || fail "Xvfb did not start ($(cat "$work/xvfb.log"))"
# Every top-level window mapped, as "<time> <window id>" lines in maps.log.
stamp_maps() {
  local line time=""
  while IFS= read -r line; do
    case $line in
      MapNotify*) time=$EPOCHREALTIME ;;
      *" window 0x"*", override "*)
        if [[ -n $time ]]; then
          line=${line#*window }
          echo "$time ${line%%,*}"
          time=""
        fi
        ;;
    esac
  done
}
: >"$work/maps.log"
xev -root -event substructure > >(stamp_maps >>"$work/maps.log") 2>/dev/null &
pids+=($!)
sleep 0.5

# wait_for_map TITLE AFTER TIMEOUT: prints "<time> <id>" of the first window mapped after the
# time AFTER whose title matches TITLE; fails after TIMEOUT seconds.
wait_for_map() {
  local title=$1 after=$2 deadline=$((SECONDS + $3)) time id
  while ((SECONDS < deadline)); do
    while read -r time id; do
      (($(us "$time") > $(us "$after"))) || continue
      if xdotool getwindowname "$id" 2>/dev/null | grep -q -- "$title"; then
        echo "$time $id"
        return 0
      fi
    done <"$work/maps.log"
    kill -0 "$program" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

to_dialog=()
to_window=()
totals=()
program=""
for ((run = 1; run <= runs; run++)); do
  log=$work/program-$run.log
  exec_time=$EPOCHREALTIME
  "$program_folder/orvane" >"$log" 2>&1 &
  program=$!
  pids+=("$program")

  read -r dialog_time dialog < <(wait_for_map '通信方法選択' "$exec_time" 20) ||
    fail "run $run: the connection dialog did not appear ($(tail -n 5 "$log"))"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  if ((drop_caches)); then
    sync
    echo 3 >/proc/sys/vm/drop_caches 2>/dev/null || echo "Run $run: the page cache could not be dropped (not permitted)"
  fi
  confirm_time=$EPOCHREALTIME
  xdotool key --clearmodifiers Return
  read -r window_time main_window < <(wait_for_map 'KELTIS@ORVANE' "$confirm_time" 120) ||
    fail "run $run: the main window did not open ($(tail -n 5 "$log"))"

  to_dialog+=("$(ms_between "$exec_time" "$dialog_time")")
  to_window+=("$(ms_between "$confirm_time" "$window_time")")
  totals+=($((to_dialog[-1] + to_window[-1])))
  echo "Run $run: exec -> dialog ${to_dialog[-1]} ms, Enter -> main window ${to_window[-1]} ms, sum ${totals[-1]} ms, peak memory $(grep VmHWM "/proc/$program/status" | tr -s ' ' | cut -d' ' -f2-)"
  ((run == runs)) && break
  kill "$program"
  wait "$program" 2>/dev/null || true
done

# --- Idle: the last run's program stays connected --------------------------------------------
clock_ticks=$(getconf CLK_TCK)
cpu_ticks() {  # utime + stime of the whole process (all threads)
  local stat
  read -r stat <"/proc/$1/stat"
  set -- ${stat##*") "}
  echo $((${12} + ${13}))
}
polls() { grep -c '<- dcnt' "$work/sim.log" || true; }
sleep "$settle_seconds"
kill -0 "$program" 2>/dev/null || fail "the program ended ($(tail -n 5 "$log"))"
idle_start=$EPOCHREALTIME
program_start=$(cpu_ticks "$program")
sim_start=$(cpu_ticks "$sim_pid")
polls_start=$(polls)
sleep "$idle_seconds"
kill -0 "$program" 2>/dev/null || fail "the program ended while idle ($(tail -n 5 "$log"))"
idle_end=$EPOCHREALTIME
program_ticks=$(($(cpu_ticks "$program") - program_start))
sim_ticks=$(($(cpu_ticks "$sim_pid") - sim_start))
idle_polls=$(($(polls) - polls_start))
idle_us=$(($(us "$idle_end") - $(us "$idle_start")))
# Percent of one core; no tick at all is shown as below one tick's share.
percent() {
  awk -v t="$1" -v hz="$clock_ticks" -v us="$idle_us" \
    'BEGIN { p = 100 * (t ? t : 1) / hz / (us / 1e6); printf t ? "%.2f" : "< %.2f", p }'
}
program_cpu=$(percent "$program_ticks")
sim_cpu=$(percent "$sim_ticks")
idle_wall=$(awk -v us="$idle_us" 'BEGIN { printf "%.1f", us / 1e6 }')
((idle_polls > 0)) || fail "no \"dcnt\" poll reached the simulator while idle: the program is not connected"
if [[ -n $screenshot ]]; then
  import -window "$main_window" "$screenshot" 2>/dev/null || fail "screenshot failed"
  echo "Screenshot: $screenshot"
fi

median_dialog=$(median "${to_dialog[@]}")
median_window=$(median "${to_window[@]}")
median_total=$(median "${totals[@]}")
cat <<EOF

Whole program, $sample_count samples in DataBase (files in the page cache), median of $runs runs:

| Measured | Result | Goal |
|---|---|---|
| Exec of \`orvane\` to the connection dialog mapped | $median_dialog ms (${to_dialog[*]}) | — |
| Enter in the dialog to the main window mapped, every sample read and listed | $median_window ms (${to_window[*]}) | — |
| Start to the main window, without the operator's time in the dialog | $median_total ms (${totals[*]}) | ≤ 3 s |
| \`orvane\` connected to \`orvane-sim\` and idle, ${idle_wall} s after ${settle_seconds} s settling ($idle_polls "dcnt" polls; /proc utime+stime, ${clock_ticks} ticks/s) | $program_cpu % of one core ($program_ticks ticks) | ≤ 1 % |
| \`orvane-sim\` over the same time | $sim_cpu % of one core ($sim_ticks ticks) | — |
EOF
