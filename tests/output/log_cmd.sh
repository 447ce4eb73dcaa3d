# Files of log_cmd.do: the Qtag log begins with its header, the text logs
# are text with CR LF, a paused log got nothing, a refused log left no file.
case $1 in
check)
  [ "$(head -c 6 results.qtag)" = "{qtag}" ] || { echo "results.qtag: no header"; exit 1; }
  [ "$(head -c 6 q1.qtag)" = "{qtag}" ] || { echo "q1.qtag: no header"; exit 1; }
  head -1 r2.log | grep -q $'^-\+\r$' || { echo "r2.log: not a text log"; exit 1; }
  [ -f y.log ] || { echo "no y.log"; exit 1; }
  grep -q "written while on" x.log || { echo "x.log lacks its text"; exit 1; }
  grep -q "not in x.log" x.log && { echo "a paused log was written"; exit 1; }
  [ -e q6.qtag ] && { echo "a refused log left q6.qtag"; exit 1; }
  [ "$(grep -c 'opened on' x.log)" = 2 ] || { echo "append did not append to x.log"; exit 1; }
  [ "$(grep -c 'opened on' r2.log)" = 1 ] || { echo "replace did not replace r2.log"; exit 1; }
  ;;
esac
exit 0
