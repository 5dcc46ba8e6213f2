#!/usr/bin/env bash
# The program against the bundled instrument simulator on 127.0.0.1.
#
# Makes a demo program folder (demo/program, where the program keeps its samples beside its
# executable) and a demo configuration folder (demo/config, used as XDG_CONFIG_HOME so the
# user's own ~/.config/ORVANE is never touched) whose settings.ini preselects Wi-Fi with the
# simulator's address and port. With a display the operator uses the window; without one the
# program runs under a virtual X server, the connection dialog is confirmed with Enter, the
# records the simulator holds are taken over, and a screenshot is saved.
#
# Usage: scripts/demo.sh [--build DIR] [--wait SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build
wait_seconds=12
while (($#)); do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --wait) wait_seconds=$2; shift 2 ;;
    *) echo "usage: scripts/demo.sh [--build DIR] [--wait SECONDS]" >&2; exit 2 ;;
  esac
done
for exe in orvane orvane-sim; do
  [[ -x $build/$exe ]] || { echo "demo: $build/$exe is missing; build first (./run.sh)" >&2; exit 1; }
done

demo=$root/demo
rm -rf "$demo/config" "$demo/program" "$demo/screenshot.png"
mkdir -p "$demo/config/ORVANE" "$demo/program"
cp "$build/orvane" "$demo/program/"

source scripts/lib-xvfb.sh
trap stop_started EXIT

# The simulator on a free port of 127.0.0.1, with three records in its memory and a new one
# "measured on the instrument" every 4 seconds.
start_simulator "$build" "$demo/sim.out" "$demo/sim.log" --records 3 --add-every 4 ||
  { echo "demo: the simulator did not start (see $demo/sim.log)" >&2; exit 1; }
port=$sim_port
echo "Simulator on 127.0.0.1:$port"

write_wifi_settings "$demo/config" "$port"
export XDG_CONFIG_HOME=$demo/config

sample_count() { find "$demo/program/DataBase" -name '*.csv' ! -name DataList.csv 2>/dev/null | wc -l; }
report() {
  echo "Samples:    $demo/program/DataBase ($(sample_count) sample files)"
  [[ -f $demo/screenshot.png ]] && echo "Screenshot: $demo/screenshot.png"
  return 0
}

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  echo "Choose Wi-Fi (preselected) and OK; end the program with its exit button."
  "$demo/program/orvane" || true
  report
  exit 0
fi

# Headless: a virtual X server, the program in it, Enter for the connection dialog.
scripts/setup-deps.sh demo
start_xvfb "$demo/xvfb.log" || { echo "demo: Xvfb did not start (see $demo/xvfb.log)" >&2; exit 1; }

"$demo/program/orvane" >"$demo/program.log" 2>&1 &
program=$!
pids+=($program)

dialog=$(window_of '通信方法選択') || true
[[ -n $dialog ]] || { echo "demo: the connection dialog did not appear (see $demo/program.log)" >&2; exit 1; }
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers Return
echo "Connection dialog confirmed (Wi-Fi, 127.0.0.1:$port)"

main_window=$(window_of 'KELTIS@ORVANE') || true
if [[ -z $main_window ]]; then
  echo "demo: the main window did not open (see $demo/program.log)" >&2
  exit 1
fi
# The link comes up, the connection sequence runs, and the records are taken over: wait the
# given time, and on a slow machine up to a minute for the first sample to arrive.
deadline=$((SECONDS + wait_seconds))
while kill -0 "$program" 2>/dev/null &&
  ((SECONDS < deadline || ($(sample_count) == 0 && SECONDS < deadline + 60))); do
  sleep 0.5
done
kill -0 "$program" 2>/dev/null || { echo "demo: the program ended early (see $demo/program.log)" >&2; exit 1; }
sleep 1  # the last sample's repaint
import -window "$main_window" "$demo/screenshot.png" 2>/dev/null ||
  import -window root "$demo/screenshot.png"
echo "Program ran for $SECONDS s against the simulator."
report
