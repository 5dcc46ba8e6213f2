#!/usr/bin/env bash
# Installs the Debian packages the build needs; packages already present are not fetched again.
# Usage: scripts/setup-deps.sh [gui|demo]
#   gui:  also Qt 6, the virtual X server and the Japanese fonts the window draws with
#   demo: gui, plus the tools the headless demo and bench/gui_program.sh drive and watch the
#         window with (key presses, screenshot, X events)
set -euo pipefail
# argyll: spec2cie reads the CGATS export back in its test; dpkg-dev: the .deb's dependencies
# (dpkg-shlibdeps).
packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev argyll dpkg-dev)
# The quality-control database and the CxF3 files; xmllint validates what is written.
packages+=(libsqlite3-dev libxml2-dev libxml2-utils)
# The fuzz targets build with clang and link its libFuzzer runtime (not pulled in by clang
# without its recommendations).
packages+=(clang libclang-rt-14-dev)
if [[ "${1:-}" == gui || "${1:-}" == demo ]]; then
  # qt6-svg-dev: the chart saved as SVG; poppler-utils: the report's test renders the PDF;
  # qt6-translations-l10n: Qt's own dialogs and buttons in Japanese.
  packages+=(qt6-base-dev qt6-svg-dev libgl-dev xvfb xauth fonts-noto-cjk poppler-utils qt6-translations-l10n)
fi
if [[ "${1:-}" == demo ]]; then
  packages+=(xdotool imagemagick x11-utils)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
