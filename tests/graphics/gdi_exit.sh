# After the run: the trace of gdi_exit.do ends with the graph's end record
# and the end of output, written while the session exited.
case $1 in
check)
  [ "$(tail -n 3 trace.txt | tr '\n' ' ')" = "update end end output " ]
  exit $?
  ;;
esac
exit 0
