#!/usr/bin/env bash
# The quality-control screenshots of docs/GUIDE.md, as scripts/guide-shots.sh makes the others:
# the program under a virtual X server against orvane-sim on 127.0.0.1, four samples measured
# from the window (the simulator measuring one sample twice, then two others), a standard made
# from the first with orvane-cli and the others judged against it with a limit that gives one
# of each verdict, then the quality-control window (F9) and the report's first page.
#
# Usage: scripts/guide-shots-qc.sh [--build DIR] [--lang en]
#   the Japanese pictures into docs/guide/, the English ones (--lang en) into docs/guide/en/
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib-xvfb.sh
guide_shots_setup guide-shots-qc orvane orvane-sim orvane-cli -- "$@"
mkdir -p "$work/probe"
# The windows' titles in the language of the run.
connect_title='通信方法選択'
qc_title='品質管理'
[[ $lang == en ]] && connect_title='Connection' && qc_title='Quality control'

start_simulator "$build" "$work/sim.out" "$work/sim.log" --control "$work/control.sock" ||
  { echo "guide-shots-qc: the simulator did not start" >&2; exit 1; }
write_wifi_settings "$work/config" "$sim_port"
export XDG_CONFIG_HOME=$work/config
start_xvfb "$work/xvfb.log" || { echo "guide-shots-qc: Xvfb did not start" >&2; exit 1; }

control() {
  python3 -c 'import socket,sys; s=socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]); s.sendall((sys.argv[2]+"\n").encode()); print(s.recv(200).decode().strip())' "$work/control.sock" "$1" >/dev/null
}
# shot NAME GEOMETRY [DELAY]: the screen cut to GEOMETRY, reduced to a small palette PNG.
shot() {
  sleep "${3:-1}"
  import -window root "$work/full.png"
  convert "$work/full.png" -crop "$2" +repage -resize 75% -colors 64 -strip "$shots/$1.png"
  echo "  $1.png"
}
click() {
  xdotool mousemove --window "$main" $((($1 * 7 + 2) / 4)) $((($2 * 12 + 4) / 8)) click "${3:-1}"
}
key() { xdotool key --clearmodifiers "$@"; }
cli() { "$build/orvane-cli" "$@" --program-folder "$work/program"; }

echo "Screenshots into $shots:"
"$work/program/orvane" --lang "$lang" >"$work/program.log" 2>&1 &
pids+=("$!")
dialog=$(window_of "$connect_title")
[[ -n $dialog ]] || { echo "guide-shots-qc: no connection dialog" >&2; exit 1; }
key Return
main=$(window_of 'KELTIS@ORVANE')
[[ -n $main ]] || { echo "guide-shots-qc: no main window" >&2; exit 1; }
xdotool windowmove "$main" 0 0
sleep 6
for shape in 1 1 2 3; do
  control "shape $shape"
  click 288 44
  sleep 3
done
mapfile -t samples < <(ls "$work/program/DataBase"/*.csv | grep -v DataList | sort)
[[ ${#samples[@]} -ge 4 ]] || { echo "guide-shots-qc: ${#samples[@]} samples measured" >&2; exit 1; }

# The limit: the nearer of the two other samples just inside it (a warning), the other outside.
"$build/orvane-cli" standard add probe --from "${samples[0]}" --program-folder "$work/probe" >/dev/null
mapfile -t des < <("$build/orvane-cli" qc --program-folder "$work/probe" --standard probe "${samples[2]}" "${samples[3]}" | awk -F, '$2=="D65/10"{print $8}' | sort -g)
limit=$(python3 -c "import sys; print(round(float(sys.argv[1]) / 0.9, 4))" "${des[0]}")
cli standard add "赤 標準" --from "${samples[0]}" --conditions D65/10,A/10,F11/2 --limit "$limit" --mi-limit 5 >/dev/null
cli qc --standard "赤 標準" --record "${samples[@]:1}" >/dev/null || true

key F9
qc=$(window_of "$qc_title")
[[ -n $qc ]] || { echo "guide-shots-qc: no quality-control window" >&2; exit 1; }
xdotool windowmove "$qc" 0 0
xdotool windowsize "$qc" 1280 800
sleep 1
# The standard chosen in the list: its tolerance set, batch table, statistics and charts.
xdotool mousemove --window "$qc" 150 60 click 1
shot 17-qc-standard 1280x800+0+0 2
shot 18-qc-batch-table 1013x460+267+0 0
shot 19-qc-trend 593x310+267+485 0
shot 20-qc-ab-plot 413x310+867+485 0

cli qc report --standard "赤 標準" --out "$work/qc.pdf" >/dev/null
if [[ -f $work/qc.pdf ]]; then
  pdftoppm -r 50 -png -f 1 -l 1 "$work/qc.pdf" "$work/qcpage"
  convert "$work"/qcpage-*1.png -colors 64 -strip "$shots/21-qc-report-page.png"
  echo "  21-qc-report-page.png"
fi
