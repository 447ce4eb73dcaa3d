# Fixtures of batch_status.do: after the run, one do-file that stops at an
# error and one that succeeds, each run in batch mode; the exit status is 1
# for the first and 0 for the second, and neither writes standard output.
case $1 in
check)
  printf 'display 1\nerror 198\ndisplay 2\n' > stops.do
  printf 'display 1\n' > succeeds.do
  for t in stops:1 succeeds:0; do
    name=${t%:*} want=${t#*:}
    NUVRA_PREFS_DIR=$PWD/prefs NUVRATMP=$PWD/tmp "$2" -b -q do $name.do </dev/null >out.txt 2>/dev/null
    status=$?
    [ $status -eq $want ] || { echo "$name.do ended with status $status, not $want"; exit 1; }
    [ -s out.txt ] && { echo "$name.do wrote to standard output"; exit 1; }
    grep -q "^1" $name.log || { echo "$name.do wrote no log"; exit 1; }
  done
  ;;
esac
exit 0
