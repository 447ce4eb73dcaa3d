#!/usr/bin/env bash
# Installs the Debian packages the build and its tests need (OpenBLAS's
# serial build, which starts no threads; a PostScript
# interpreter, Python for a loopback HTTP server, pandas as an independent
# reader of transport files and xmllint as one of XML files among them; scipy
# for the scripts under tools/ that make reference values), only those
# that dpkg does not already report as installed (cairo draws graphs into
# raster images, libwmf's wmf2svg reads the metafiles back); on a machine that has them
# all it does nothing.  The windowed program is built on Qt 6 (the base
# and SVG modules) with the Liberation and DejaVu fonts and the Adwaita icon
# theme (the toolbars' and dialog buttons' pictures); the Hershey fonts let a
# test regenerate the stroke font's table from them; xvfb and xauth give
# the few window tests that need a real display one, openbox a window
# manager on it, x11-utils (xwininfo, xprop) what it reports of the
# windows and xdotool the keys and clicks a user gives them; dbus-daemon and
# dbus-bin give the automation tests a private session bus; lld links the
# test programs, each of which holds the whole engine.  With the argument
# "fuzz" also clang and its runtime libraries (libFuzzer and the
# sanitizers), which `make fuzz` builds with.
set -eu
pkgs=(cmake ninja-build g++ make libgtest-dev libgmock-dev googletest libbenchmark-dev
      zlib1g-dev libminizip-dev libcairo2-dev unzip zip ghostscript python3 libopenblas-dev
      libopenblas-serial-dev
      python3-pandas python3-scipy unixodbc-dev libsqliteodbc sqlite3 libxml2-utils
      qt6-base-dev qt6-svg-dev fonts-liberation2 fonts-dejavu-core adwaita-icon-theme
      hershey-fonts-data
      xvfb xauth openbox x11-utils xdotool dbus-daemon dbus-bin libwmf-bin lld)
[ "${1:-}" = fuzz ] && pkgs+=(clang libclang-rt-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
