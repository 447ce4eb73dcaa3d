# Inputs of translate_cmd.do that no do-file command makes: an upper-case
# Qtag file, an empty help file and a graph file.
case $1 in
setup) : > A.QTAG; : > a.hlp; : > a.gph ;;
check)
  [ "$(od -An -c a.log | tr -d ' \n')" = 'hellothere\r\n+---+\r\n' ] || { echo "a.log is not the text log"; exit 1; }
  [ -f a.txt ] && [ ! -s a.txt ] || { echo "a.txt is not the empty translation of the empty help file"; exit 1; }
  for f in n.log r.txt v.txt a.PS a.wmf a.ps; do [ -e $f ] && { echo "$f was written"; exit 1; }; done
  ;;
esac
exit 0
