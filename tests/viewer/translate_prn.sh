# Files of translate_prn.do: the print files are PDF documents whose text
# shows the page header, the logo block, the command numbers and the page
# count of letter pages with 1-inch margins.  The text is read by every
# PDF text extractor present (pdftotext, Ghostscript), with runs of blanks
# squeezed to one, as extractors space the columns of a page differently.
pdf_text() {
  case $1 in
  pdftotext) pdftotext -layout "$2" - ;;
  gs) gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -o - "$2" 2>/dev/null ;;
  esac | tr -d '\r' | tr -s ' ' | sed 's/^ //; s/ $//'
}
case $1 in
check)
  for f in out.prn out2.prn r.prn; do head -c 5 $f | grep -q '%PDF-' || { echo "$f is not PDF"; exit 1; }; done
  [ -e v.prn ] && { echo "v.prn was written"; exit 1; }
  read_by=0
  for tool in pdftotext gs; do
    command -v $tool >/dev/null 2>&1 || continue
    read_by=$((read_by + 1))
    text=$(pdf_text $tool out.prn)
    echo "$text" | head -1 | grep -q 'Page 1$' || { echo "$tool: no page header"; exit 1; }
    echo "$text" | grep -q 'Nuvra Statistics and data analysis' || { echo "$tool: no logo block"; exit 1; }
    echo "$text" | grep -q '^2 \. forvalues' || { echo "$tool: no command numbers"; exit 1; }
    echo "$text" | grep -q 'line 130' || { echo "$tool: the last line is missing"; exit 1; }
    echo "$text" | grep -q 'Page 3$' || { echo "$tool: not three pages"; exit 1; }
    echo "$text" | grep -q 'Page 4$' && { echo "$tool: more than three pages"; exit 1; }
  done
  [ $read_by -eq 0 ] && echo "skipped: the text of the print files (neither pdftotext nor gs is installed)"
  ;;
esac
exit 0
