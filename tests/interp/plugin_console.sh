#!/usr/bin/env bash
# A plug-in's console slot reads the next typed line (no prompt, echoed),
# an empty one as 1, and reading of commands goes on after it; at the end of
# the input it gives 1 and an empty buffer.  Usage: plugin_console.sh NUVRA
set -u
prog=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prefs" "$work/tmp"
cp "$NUVRA_TEST_PLUGINS/cb.plugin" "$work/" || exit 1
cd "$work" || exit 2
printf '%s\n' 'program cb, plugin' 'plugin xeq cb readline' 'typed words' \
  'plugin xeq cb readline' '' 'display "next"' 'plugin xeq cb readline' > input
NUVRA_PREFS_DIR="$work/prefs" NUVRATMP="$work/tmp" "$prog" -q < input > actual 2> stderr
cat > expected <<'END'

. program cb, plugin

. plugin xeq cb readline
typed words
[typed words] 0

. plugin xeq cb readline

[] 1

. display "next"
next

. plugin xeq cb readline

[] 1

. 
END
diff -u expected actual || { echo "the console slot read otherwise (- expected, + actual)"; exit 1; }
