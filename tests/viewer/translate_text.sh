# Files of translate_text.do: every line of the text translations ends in
# CR LF, and copies of the Qtag log with CR, LF and CR LF line ends
# translate to the same bytes.
case $1 in
check)
  for f in fix.txt fix3.txt fix.log r.txt; do
    [ "$(tr -d '\n' < $f | tr -cd '\r' | wc -c)" = "$(tr -cd '\n' < $f | wc -c)" ] &&
      [ -z "$(sed -n '/[^\r]$/p' $f)" ] || { echo "$f has a line not ended by CR LF"; exit 1; }
  done
  sed 's/\r$//' fix.qtag > lf.qtag
  sed -z 's/\n/\r\n/g' lf.qtag > crlf.qtag
  tr '\n' '\r' < lf.qtag > cr.qtag
  for k in lf cr crlf; do echo "translate $k.qtag $k.txt, header(off)"; done > second.do
  NUVRA_PREFS_DIR="$PWD/prefs" "$2" -q -b do second.do >/dev/null 2>&1
  [ -s lf.txt ] && cmp -s lf.txt cr.txt && cmp -s lf.txt crlf.txt ||
    { echo "the CR, LF and CR LF copies translate differently"; cat second.log; exit 1; }
  ;;
esac
exit 0
