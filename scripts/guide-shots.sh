#!/usr/bin/env bash
# The screenshots of docs/GUIDE.md: the program under a virtual X server against orvane-sim on
# 127.0.0.1, driven through each task of the guide with key presses and clicks, one picture
# per step into docs/guide/ (reduced, small PNG files). Re-run after changes to the window so
# that the pictures stay true.
#
# Usage: scripts/guide-shots.sh [--build DIR] [--lang en]
#   the Japanese pictures into docs/guide/, the English ones (--lang en) into docs/guide/en/
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib-xvfb.sh
guide_shots_setup guide-shots orvane orvane-sim -- "$@"
# The connection dialog's title in the language of the run.
connect_title='通信方法選択'
[[ $lang == en ]] && connect_title='Connection'

# Three records in the instrument's memory, a new one "measured on the instrument" every 15 s.
start_simulator "$build" "$work/sim.out" "$work/sim.log" --records 3 --add-every 15 ||
  { echo "guide-shots: the simulator did not start" >&2; exit 1; }
write_wifi_settings "$work/config" "$sim_port"
export XDG_CONFIG_HOME=$work/config
start_xvfb "$work/xvfb.log" || { echo "guide-shots: Xvfb did not start" >&2; exit 1; }

# shot NAME: the whole screen (the window and any message box over it), cut to the window's
# area and reduced to a small palette PNG.
shot() {
  sleep "${2:-1}"
  import -window root "$work/full.png"
  convert "$work/full.png" -crop 960x680+0+0 +repage -resize 75% -colors 64 -strip "$shots/$1.png"
  echo "  $1.png"
}
# click X Y [BUTTON]: a click at dialog units X, Y of the main window (7/4 and 12/8 pixels).
click() {
  xdotool mousemove --window "$main" $((($1 * 7 + 2) / 4)) $((($2 * 12 + 4) / 8)) click "${3:-1}"
}
key() { xdotool key --clearmodifiers "$@"; }
# type_path PATH: a path into the focused file dialog's name field, then Enter.
type_path() {
  sleep 1
  key ctrl+a
  xdotool type --delay 5 "$1"
  key Return
}

echo "Screenshots into $shots:"
"$work/program/orvane" --lang "$lang" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
dialog=$(window_of "$connect_title")
[[ -n $dialog ]] || { echo "guide-shots: no connection dialog" >&2; exit 1; }
xdotool windowmove "$dialog" 20 20
shot 01-connect-dialog
key Return
main=$(window_of 'KELTIS@ORVANE')
[[ -n $main ]] || { echo "guide-shots: no main window" >&2; exit 1; }
xdotool windowmove "$main" 0 0
shot 02-connected 6

# References: white, then dark (each confirmed with Enter).
click 162 44; shot 03-white-reference 3; key Return
click 227 44; shot 04-dark-reference 3; key Return
# A measurement from the window.
click 288 44; shot 05-measured 3
# A record measured on the instrument is taken over by itself.
shot 06-taken-over 15
# Copy and move of the instrument's memory run over the serial link only: shown in the serial
# run at the end.
# Rename: select the first row, F2, type, Enter; delete: check a row, the delete picture.
click 440 102; sleep 1; key F2; sleep 0.5; key ctrl+a; xdotool type --delay 5 "Tile-A"; key Return
shot 09-renamed
click 402 106; shot 10-checked
click 496 344; shot 11-delete-question 1; key Escape
# Comparison sample (the first sample file), its curve shown: differences and verdict.
click 501 368
first_sample=$(find "$work/program/DataBase" -name '*.csv' ! -name DataList.csv | sort | head -n1)
type_path "$first_sample"
sleep 1; click 490 382; shot 12-comparison 2
# Export dialog of the checked samples.
click 424 344; shot 13-export-dialog 2; key Escape
# The PDF report from the sample list's context menu.
click 460 200 3; shot 14-list-menu 1
key Down Down Return
type_path "$work/report.pdf"
sleep 3
if [[ -f $work/report.pdf ]]; then
  pdftoppm -r 40 -png -f 1 -l 1 "$work/report.pdf" "$work/page"
  convert "$work"/page-*1.png -colors 64 -strip "$shots/15-report-page.png"
  echo "  15-report-page.png"
fi
# The chart's context menu: PNG or SVG.
click 200 200 3; shot 16-chart-menu 1; key Escape

# The serial run: the program again, on the pseudo-terminal of a second simulator saved as its
# port, copies the instrument's memory. The upload is paced (a "slow" fault armed on the
# control socket) so that the progress bar is seen while the bytes arrive.
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
start_serial_simulator "$build" "$work/serial.out" "$work/serial.log" --records 40 --seed 7 \
  --slow-piece 1024 --slow-gap 40 --control "$work/sim.sock" ||
  { echo "guide-shots: the serial simulator did not start" >&2; exit 1; }
write_serial_settings "$work/config" "$sim_pty"
"$work/program/orvane" --lang "$lang" >"$work/program-serial.log" 2>&1 &
pids+=($!)
dialog=$(window_of "$connect_title")
[[ -n $dialog ]] || { echo "guide-shots: no connection dialog in the serial run" >&2; exit 1; }
key Return
main=$(window_of 'KELTIS@ORVANE')
[[ -n $main ]] || { echo "guide-shots: no main window in the serial run" >&2; exit 1; }
xdotool windowmove "$main" 0 0
sleep 6
python3 - "$work/sim.sock" <<'PY'
import socket, sys
control = socket.socket(socket.AF_UNIX)
control.connect(sys.argv[1])
control.sendall(b"fault upld slow\n")
print("  simulator:", control.recv(200).decode().strip())
PY
click 366 352; sleep 1; key Return  # 本体データコピー, then OK to the question
shot 07-copy-progress 3
# The completion message is a box titled "ORVANE" (the window's title is longer).
timeout 90 xdotool search --sync --onlyvisible --name '^ORVANE$' >/dev/null 2>&1 ||
  { echo "guide-shots: no completion message" >&2; exit 1; }
shot 08-copy-done 1
key Return
