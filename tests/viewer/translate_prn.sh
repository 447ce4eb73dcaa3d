# Files of translate_prn.do: the print files are PDF documents whose text
# shows the page header, the logo block, the command numbers and the page
# count of letter pages with 1-inch margins.
case $1 in
check)
  for f in out.prn out2.prn r.prn; do head -c 5 $f | grep -q '%PDF-' || { echo "$f is not PDF"; exit 1; }; done
  [ -e v.prn ] && { echo "v.prn was written"; exit 1; }
  if command -v pdftotext >/dev/null 2>&1; then
    text=$(pdftotext -layout out.prn - | tr -d "\r")
  elif command -v gs >/dev/null 2>&1; then
    text=$(gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -o - out.prn 2>/dev/null | tr -d "\r")
  else
    exit 0
  fi
  echo "$text" | head -1 | grep -q 'Page 1$' || { echo "no page header"; exit 1; }
  echo "$text" | grep -q 'Nuvra   Statistics and data analysis' || { echo "no logo block"; exit 1; }
  echo "$text" | grep -q '^ *2 \. forvalues' || { echo "no command numbers"; exit 1; }
  echo "$text" | grep -q 'line 130' || { echo "the last line is missing"; exit 1; }
  echo "$text" | grep -q 'Page 3$' || { echo "not three pages"; exit 1; }
  echo "$text" | grep -q 'Page 4$' && { echo "more than three pages"; exit 1; }
  ;;
esac
exit 0
