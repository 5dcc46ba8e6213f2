# Shell pieces shared by the scripts that run the program against orvane-sim, headless under a
# virtual X server (scripts/demo.sh, scripts/guide-shots*.sh, bench/gui_program.sh). Sourced, not
# run.
#
# Every process started here is appended to the array `pids`; `stop_started` ends them in the
# reverse order (callers install it in their EXIT trap).

pids=()

stop_started() {
  local i pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  pids=()
}

# start_simulator BUILD OUT LOG [OPTION...]: BUILD/orvane-sim on a free port of 127.0.0.1
# (with --port 0 --no-stdin), its announcements in OUT and its standard error in LOG. Sets
# sim_pid and sim_port; fails when no port was announced within 10 seconds.
start_simulator() {
  local build=$1 out=$2 log=$3
  shift 3
  "$build/orvane-sim" --port 0 "$@" --no-stdin >"$out" 2>"$log" &
  sim_pid=$!
  pids+=("$sim_pid")
  sim_port=""
  for _ in $(seq 100); do
    sim_port=$(sed -n 's/^tcp 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out")
    grep -qx ready "$out" && [[ -n $sim_port ]] && break
    sleep 0.1
  done
  [[ -n $sim_port ]]
}

# start_serial_simulator BUILD OUT LOG [OPTION...]: BUILD/orvane-sim serving its pseudo-terminal
# only (--serial --no-stdin), announcements in OUT, standard error in LOG. Sets sim_pid and
# sim_pty; fails when no pseudo-terminal was announced within 10 seconds.
start_serial_simulator() {
  local build=$1 out=$2 log=$3
  shift 3
  "$build/orvane-sim" --serial "$@" --no-stdin >"$out" 2>"$log" &
  sim_pid=$!
  pids+=("$sim_pid")
  sim_pty=""
  for _ in $(seq 100); do
    sim_pty=$(sed -n 's/^pty \(.*\)$/\1/p' "$out" | tail -n1)
    grep -qx ready "$out" && [[ -n $sim_pty ]] && break
    sleep 0.1
  done
  [[ -n $sim_pty ]]
}

# write_wifi_settings CONFIG_HOME PORT: CONFIG_HOME/ORVANE/settings.ini preselecting Wi-Fi with
# 127.0.0.1:PORT (used with XDG_CONFIG_HOME=CONFIG_HOME, so ~/.config is never touched).
write_wifi_settings() {
  mkdir -p "$1/ORVANE"
  printf '[settings]\r\nView=0\r\nCSV=0\r\nCOM=\r\nTYPE=1\r\nAddress=127.0.0.1\r\nPort=%s\r\n' "$2" \
    >"$1/ORVANE/settings.ini"
}

# write_serial_settings CONFIG_HOME DEVICE: the same preselecting the serial port DEVICE (the
# connection dialog offers a saved port that is a character device even when it is no driver's
# port, as the simulator's pseudo-terminal).
write_serial_settings() {
  mkdir -p "$1/ORVANE"
  printf '[settings]\r\nView=0\r\nCSV=0\r\nCOM=%s\r\nTYPE=0\r\n' "$2" >"$1/ORVANE/settings.ini"
}

# start_xvfb LOG: a virtual X server (1280x800, no TCP) for what runs next; exports DISPLAY and
# drops QT_QPA_PLATFORM so Qt uses it. Sets xvfb_pid; fails when it did not start in 10 s.
start_xvfb() {
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" 2>"$1" &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  for _ in $(seq 100); do
    [[ -s $display_file ]] && break
    sleep 0.1
  done
  if [[ ! -s $display_file ]]; then
    rm -f "$display_file"
    return 1
  fi
  export DISPLAY=:$(tr -d '[:space:]' <"$display_file")
  rm -f "$display_file"
  unset QT_QPA_PLATFORM
}

# window_of TITLE: the first visible window whose title matches TITLE, waiting up to 20 seconds
# (xdotool looks twice a second); prints nothing when none appeared.
window_of() {
  timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1
}

# guide_shots_setup NAME EXE... -- ARG...: the start of a guide-screenshot script NAME, run from
# the checkout's root. Reads the script's arguments (--build DIR, --lang LANG) into build and
# lang (ja by default), checks that build holds each EXE, installs the demo's packages, and makes
# work (a scratch folder with config/ and program/, a copy of orvane in it; removed at exit with
# every process started) and shots (docs/guide/, or docs/guide/LANG/ for another language).
guide_shots_setup() {
  local name=$1 exe
  shift
  local exes=()
  while [[ $1 != -- ]]; do exes+=("$1"); shift; done
  shift
  build=$PWD/build
  lang=ja
  while (($#)); do
    case $1 in
      --build) build=$(cd "$2" && pwd); shift 2 ;;
      --lang) lang=$2; shift 2 ;;
      *) echo "$name: unknown argument $1" >&2; exit 2 ;;
    esac
  done
  for exe in "${exes[@]}"; do
    [[ -x $build/$exe ]] || { echo "$name: $build/$exe is missing; build first" >&2; exit 1; }
  done
  scripts/setup-deps.sh demo
  work=$(mktemp -d)
  shots=$PWD/docs/guide
  [[ $lang == ja ]] || shots=$PWD/docs/guide/$lang
  mkdir -p "$shots" "$work/config" "$work/program"
  cp "$build/orvane" "$work/program/"
  trap 'stop_started; rm -rf "$work"' EXIT
}
