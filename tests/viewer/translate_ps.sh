# Files of translate_ps.do: the page count, the braces, the colours, the
# outputs that were refused, each file read by the PostScript interpreter;
# then the settings the run's exit saved, read by a second run.
case $1 in
check)
  grep -q '^%%Pages: 3.$' fix.ps || { echo "fix.ps does not have 3 pages"; exit 1; }
  for f in b.ps b2.ps; do grep -q '({bf:x} and \\(paren\\)) show' $f || { echo "$f lost the braces"; exit 1; }; done
  grep -q '{bf' b3.ps && { echo "qtag2ps did not lay the markup out"; exit 1; }
  grep -q 'bf (x) show' b3.ps || { echo "qtag2ps lost the bold x"; exit 1; }
  grep -q '^/error {1.000000 0.000000 0.000000 setrgbcolor} def.$' b3.ps || { echo "b3.ps lacks the red error"; exit 1; }
  grep -q '^/error {0.000000 0.000000 0.000000 setrgbcolor} def.$' b.ps || { echo "b.ps is not black"; exit 1; }
  grep -q '^results bf (KNOWN) show' r.ps || { echo "r.ps lacks the displayed result"; exit 1; }
  for f in b4.ps b5.ps; do [ -e $f ] && { echo "$f was written"; exit 1; }; done
  if command -v gs >/dev/null 2>&1; then
    for f in fix.ps b.ps b2.ps b3.ps b6.ps r.ps; do
      gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage $f </dev/null >/dev/null 2>&1 ||
        { echo "the interpreter failed on $f"; exit 1; }
    done
  else
    echo "skipped: the PostScript read by gs (not installed)"
  fi
  ini=prefs/Nuvra10.ini
  for v in fontsize=12 cust1_red=255,0,0,0,1,0,0,0 cust1_green=255,0,0,0,2,0,0,0 cust2_ul=0,0,0,0,0,0,1,1 scheme=2; do
    awk -v want="$v" '/^\[/ { g = $0 } g == "[trqtag2ps]" && $0 == want { found = 1 } END { exit !found }' $ini ||
      { echo "trqtag2ps lacks $v"; exit 1; }
  done
  sed -i '/^\[trqtag2ps\]/,/^\[/ s/^lmargin=.*/lmargin=x/' $ini
  printf 'translator query qtag2ps\ndisplay r(fontsize) " " r(cust1_error_color) " " r(scheme) " " r(lmargin)\n' > second.do
  NUVRA_PREFS_DIR="$PWD/prefs" "$2" -q -b do second.do >/dev/null 2>&1
  grep -q '^12   1   2   3 custom1 1.00.\?$' second.log || { echo "second run did not read the settings"; cat second.log; exit 1; }
  ;;
esac
exit 0
