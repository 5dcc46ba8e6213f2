#!/usr/bin/env bash
# orvane-cli measure against a hostile instrument: orvane-sim on 127.0.0.1 (TCP) and on a
# pseudo-terminal, armed through its control socket with a flood (an endless stream without
# markers or line ends) or a claimed record count of up to 999,999,999. Each case prints its
# exit status, the last line of standard error (the reason), wall time and peak RSS from
# /usr/bin/time.
#
# Builds nothing: give the build folder (default build/). Runs in a temporary folder that is
# removed at the end.
#
# Usage: bench/hostile_wire.sh [BUILD_DIR] [CASE...]
#   cases: meas-flood ssid-flood sht-flood claim-connect claim-poll copy-huge copy-stream
#   (default all), each over tcp and serial where the link offers it; copy-large (100,000
#   records, minutes rather than seconds) only when named.
set -euo pipefail

build="${1:-build}"
shift || true
cases=("$@")
[ ${#cases[@]} -eq 0 ] && cases=(meas-flood ssid-flood sht-flood claim-connect claim-poll copy-huge copy-stream)
sim="$build/orvane-sim"
cli="$build/orvane-cli"
[ -x "$sim" ] && [ -x "$cli" ] || { echo "build orvane-sim and orvane-cli in $build first" >&2; exit 2; }
sim="$(realpath "$sim")"
cli="$(realpath "$cli")"

work="$(mktemp -d)"
simpid=""
cleanup() {
  [ -n "$simpid" ] && kill "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Starts a fresh simulator with the given extra options; sets port, pty and control.
start_sim() {
  [ -n "$simpid" ] && { kill "$simpid"; wait "$simpid" 2>/dev/null || true; }
  control="$work/control.sock"
  exec 3< <("$sim" --port 0 --serial --meas-delay 0 --no-stdin --control "$control" "$@")
  simpid=$!
  port="" pty=""
  while read -r word value <&3; do
    case "$word" in
      tcp) port="${value##*:}" ;;
      pty) pty="$value" ;;
      ready) break ;;
    esac
  done
}

control() { python3 - "$control" "$1" <<'EOF'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.sendall((sys.argv[2] + "\n").encode())
print(s.makefile().readline().strip())
EOF
}

# run LABEL LINK ARGS...: one orvane-cli measure run in a fresh program folder.
run() {
  local label="$1" link="$2"
  shift 2
  local folder="$work/program-$RANDOM"
  mkdir -p "$folder"
  local target=(--tcp "127.0.0.1:$port")
  [ "$link" = serial ] && target=(--serial "$pty")
  local rc=0
  /usr/bin/time -f "%e %M" -o "$work/time" -q "$cli" measure "${target[@]}" --program-folder "$folder" "$@" \
    >"$work/out" 2>"$work/err" || rc=$?
  read -r seconds kb <"$work/time"
  printf '%-14s %-6s exit %s  %6.2f s  %8.1f MB  %s\n' "$label" "$link" "$rc" "$seconds" \
    "$(echo "$kb / 1024" | bc -l)" "$(grep -v '^orvane-cli measure: connected' "$work/err" | tail -1)"
  printf '%-14s %-6s stored %s line(s)\n' "" "" "$(wc -l <"$work/out")"
}

for c in "${cases[@]}"; do
  for link in tcp serial; do
    case "$c" in
      meas-flood)
        start_sim --records 1; control "fault meas flood always" >/dev/null
        run "$c" "$link" ;;
      ssid-flood)
        start_sim --records 1; control "fault ssid flood always" >/dev/null
        run "$c" "$link" ;;
      sht-flood)
        # "sht" leads the reference measurements.
        start_sim --records 1; control "fault sht flood always" >/dev/null
        run "$c" "$link" --white ;;
      claim-connect)
        start_sim --records 1; control "claim 999999999" >/dev/null
        run "$c" "$link" ;;
      claim-poll)
        # The claim appears while samples are measured: the poll takes over the newest record.
        start_sim --records 1; control "delay 1000" >/dev/null
        (sleep 3; control "claim 999999999" >/dev/null) &
        claimer=$!
        run "$c" "$link" --count 8
        wait "$claimer" ;;
      copy-huge)
        start_sim --records 1; control "claim 999999999" >/dev/null
        run "$c" "$link" --copy ;;
      copy-stream)
        # A claim the program does take: 10,000 records streamed and stored.
        start_sim --records 1; control "claim 10000" >/dev/null
        run "$c" "$link" --copy ;;
      copy-large)
        start_sim --records 1; control "claim 100000" >/dev/null
        run "$c" "$link" --copy ;;
    esac
  done
done
