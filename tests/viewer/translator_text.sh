# Files of translator_text.do: the run's exit saved the text translators'
# settings; a second run with the same store reads them, and a stored value
# that is not a number leaves its default.
case $1 in
check)
  ini=prefs/Nuvra10.ini
  awk '/^\[/ { g = $0 } g == "[trqtag2log]" && $0 == "linesize=40" { found = 1 } END { exit !found }' $ini ||
    { echo "trqtag2log lacks linesize=40"; exit 1; }
  sed -i 's/^pagelines=60$/pagelines=x/' $ini
  printf 'translator query qtag2log\ndisplay r(linesize) " " r(pagelines)\n' > second.do
  NUVRA_PREFS_DIR="$PWD/prefs" "$2" -q -b do second.do >/dev/null 2>&1
  grep -q '^40 60.\?$' second.log || { echo "second run did not read the settings"; cat second.log; exit 1; }
  ;;
esac
exit 0
