#!/usr/bin/env bash
# Installation: cmake --install into a temporary prefix, the installed tool run from there, the
# .deb built with CPack and checked with dpkg-deb. Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/orvane bin/orvane-cli share/applications/orvane.desktop; do
  [[ -f $prefix/$file ]] || fail "$file not installed"
done
[[ -x $prefix/bin/orvane && -x $prefix/bin/orvane-cli ]] || fail "installed programs not executable"
grep -qx 'Icon=orvane' "$prefix/share/applications/orvane.desktop" || fail "desktop entry names no icon"
for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/orvane.png
  [[ -s $icon ]] || fail "no ${size}x${size} icon"
  [[ $(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$icon is not a PNG"
done

# The installed tool runs from its prefix (first published CIEDE2000 pair).
out=$(echo "50.0000,2.6772,-79.7751,50.0000,0.0000,-82.7485" | "$prefix/bin/orvane-cli" deltae)
[[ $out == "0.0000,-2.6772,-2.9734,2.9285,-2.7263,4.0011,2.0425" ]] || fail "installed orvane-cli deltae printed: $out"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/deb/*.deb)
[[ -f ${debs[0]} ]] || fail "no .deb built"
info=$(dpkg-deb --info "${debs[0]}")
grep -q '^ Package: orvane$' <<<"$info" || fail "package name: $info"
depends=$(grep '^ Depends:' <<<"$info") || fail "no Depends: $info"
# The linked libraries with the least versions dpkg-shlibdeps found; the loaded-only packages.
for package in libc6 libstdc++6 libsqlite3-0 libxml2 libqt6core6 libqt6widgets6 libqt6network6 libqt6svg6; do
  grep -qE -- "[ ,]${package//+/\\+} \(>= [^)]+\)" <<<"$depends" || fail "Depends lacks $package with a version: $depends"
done
for package in qt6-qpa-plugins qt6-translations-l10n; do
  grep -qw -- "$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done
contents=$(dpkg-deb --contents "${debs[0]}")
for path in ./usr/bin/orvane ./usr/bin/orvane-cli ./usr/share/applications/orvane.desktop \
            ./usr/share/icons/hicolor/48x48/apps/orvane.png ./usr/share/icons/hicolor/256x256/apps/orvane.png; do
  grep -q " $path\$" <<<"$contents" || fail "$path not in the package"
done
echo "install and .deb: ok"
