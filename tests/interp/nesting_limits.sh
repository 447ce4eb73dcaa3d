#!/usr/bin/env bash
# Input nested 20,000 and 100,000 deep (function calls in display and
# generate, operators, braces of blocks, macro quotes, Qtag directives,
# program calls, one-line if and else chains) ends with the system's own
# error, never a crash.  Usage: nesting_limits.sh NUVRA
set -u
prog=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prefs" "$work/tmp"
cd "$work" || exit 2

# rep TEXT N: TEXT written N times, no newline.
rep() { awk -v t="$1" -v n="$2" 'BEGIN { for (i = 0; i < n; i++) printf "%s", t }'; }
# lines TEXT N: N lines holding TEXT.
lines() { awk -v t="$1" -v n="$2" 'BEGIN { for (i = 0; i < n; i++) print t }'; }

# case NAME N: writes NAME.do nested N deep.
case_file() {
  local name=$1 n=$2
  {
    echo 'set obs 1'
    echo 'generate x = 1'
    case $name in
      display) echo "capture display $(rep 'abs(' "$n")1$(rep ')' "$n")" ;;
      generate) echo "capture generate y = $(rep 'abs(' "$n")x$(rep ')' "$n")" ;;
      genmax) echo "capture generate y = $(rep 'max(x,' "$n")1$(rep ')' "$n")" ;;
      subscript) echo "capture display $(rep 'x[' "$n")1$(rep ']' "$n")" ;;
      operators) echo "capture display $(rep '!' "$n")1" ;;
      braces) lines '{' "$n"; echo 'display "in"'; lines '}' "$n" ;;
      ifblocks) lines 'if 1 {' "$n"; echo 'display "in"'; lines '}' "$n" ;;
      progblocks) echo 'program pb'; lines '{' "$n"; lines '}' "$n"; echo 'end'
                  echo 'capture pb' ;;
      macquotes) echo 'local x "x"'
                 echo "capture display \"$(rep '`' "$n")x$(rep "'" "$n")\"" ;;
      eqmacros) echo "capture display \"$(rep '`=' "$n")1$(rep "'" "$n")\"" ;;
      qtag) echo "capture display \"$(rep '{bf:' "$n")a$(rep '}' "$n")\"" ;;
      progcalls) echo 'program recur'; echo '  args n'
                 echo "  if \`n' > 0 recur \`=\`n' - 1'"; echo 'end'
                 echo "capture recur $n" ;;
      ifchain) echo "capture $(rep 'if 1 ' "$n")display \"in\"" ;;
      elsechain) echo 'if 0 display "no"'; echo "capture else $(rep 'else ' "$n")display \"in\"" ;;
    esac
    echo 'display "rc " _rc'
  } > "$name.do"
}

# Each case with the codes it may end with: its own error after capture
# ("rc N"), or the do-file ended by the line reader, the macro expander or
# the block bound ("r(N);"), or 0 where deep text only shows as text.
fail=0
check() {
  local name=$1 n=$2 codes=$3
  case_file "$name" "$n"
  NUVRA_PREFS_DIR="$work/prefs" NUVRATMP="$work/tmp" "$prog" -q -b do "$name.do" \
    </dev/null >stdout 2>stderr
  local status=$?
  local got
  got=$(tr -d '\r' < "$name.log" 2>/dev/null | grep -a -E '^rc [0-9]+$|^r\([0-9]+\);$' |
        tail -n 1 | tr -dc '0-9')
  if [ $status -ge 128 ] || grep -q -E 'Sanitizer|runtime error' stderr; then
    echo "$name $n: nuvra died (status $status)"; head -n 5 stderr; fail=1
  elif ! [[ " $codes " == *" $got "* ]]; then
    echo "$name $n: ended with '${got}', expected one of: $codes"; fail=1
  fi
}

for n in 20000 100000; do
  check display $n "130 1004"
  check generate $n "130 1004"
  check genmax $n "130 1004"
  check subscript $n "130 1004"
  check operators $n "130"
  check braces $n "1000"
  check ifblocks $n "1000"
  check progblocks $n "1000"
  check macquotes $n "920 1004"
  check eqmacros $n "920 1004"
  check qtag $n "0 1004"
  check progcalls $n "1000"
  check ifchain $n "1000 1004"
  check elsechain $n "1000 1004"
done
exit $fail
