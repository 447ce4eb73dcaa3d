# Inputs of translate_cmd.do that no do-file command makes: an upper-case
# Qtag file, an empty help file and a graph file; what they translate to.
case $1 in
setup) : > A.QTAG; : > a.hlp; : > a.gph ;;
check)
  [ "$(od -An -c a.log | tr -d ' \n')" = 'hellothere\r\n+---+\r\n' ] || { echo "a.log is not the text log"; exit 1; }
  [ -f a.txt ] && [ ! -s a.txt ] || { echo "a.txt is not the empty translation of the empty help file"; exit 1; }
  # An empty input places no line: the writer is never asked for a document.
  [ -f a.PS ] && [ ! -s a.PS ] || { echo "a.PS is not the empty translation"; exit 1; }
  for f in n.log r.txt v.txt a.wmf a.zzz; do [ -e $f ] && { echo "$f was written"; exit 1; }; done
  ;;
esac
exit 0
