#!/usr/bin/env bash
# Rebuilds ado/base/l/leapseconds.maint from tzdata's list of leap seconds:
# each entry after the first (the starting offset of 10 s in 1972) is the
# midnight after a day that ended with a leap second; that day is written as
# ddmonyyyy, one a line, ascending.
set -eu
src=${1:-/usr/share/zoneinfo/leap-seconds.list}
out=${2:-"$(dirname "$0")/../ado/base/l/leapseconds.maint"}
mkdir -p "$(dirname "$out")"
{
  echo "* Days that end with a leap second (23:59:60), one a line, ascending."
  echo "* Made by scripts/leapseconds.sh from $(basename "$src") of tzdata."
  # NTP seconds count from 1900; the day before each entry's midnight.
  grep -v '^#' "$src" | awk 'NF >= 2 { print $1 }' | tail -n +2 | while read -r ntp; do
    LC_ALL=C date -u -d "@$((ntp - 2208988800 - 86400))" +%d%b%Y | tr 'A-Z' 'a-z'
  done
} > "$out"
