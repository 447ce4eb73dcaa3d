# The second session of postfile_writers.do: started once the first has
# its postfile open and its first rows on disk, and over before the first
# goes on (it waits for second.done).
case $1 in
running)
  for i in $(seq 600); do
    [ -e first.ready ] && break
    kill -0 "$2" 2>/dev/null || break
    sleep 0.1
  done
  cat > second.do <<'END'
* the second session, while the first holds shared.dta
capture noisily postfile h a b using shared, replace
display _rc
use shared, clear
display _N
END
  prog=$(readlink "/proc/$2/exe")
  if [ -n "$prog" ]; then
    NUVRA_PREFS_DIR=$PWD/prefs NUVRATMP=$PWD/tmp "$prog" -q -b do second.do </dev/null >/dev/null 2>&1
    echo $? > second.status
  fi
  touch second.done
  ;;
check)
  [ "$(cat second.status 2>/dev/null)" = 0 ] || { echo "the second session ended with $(cat second.status 2>/dev/null)"; exit 1; }
  ;;
esac
exit 0
