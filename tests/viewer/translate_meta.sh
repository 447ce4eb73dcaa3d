# Check of translate_meta.do: the metafiles read record by record, and the
# Windows metafiles by wmf2svg, which must show the title.
case $1 in
check)
  /usr/bin/python3 translate_meta.py || exit 1
  if command -v wmf2svg >/dev/null 2>&1; then
    for f in g r s; do
      wmf2svg -o $f.svg $f.wmf >/dev/null 2>&1 && grep -q '<svg' $f.svg || { echo "wmf2svg could not read $f.wmf"; exit 1; }
    done
    grep -q HELLOTITLE g.svg || { echo "wmf2svg shows no title in g.wmf"; exit 1; }
    grep -q TURNED r.svg || { echo "wmf2svg shows no text in r.wmf"; exit 1; }
    grep -q HELLOTITLE s.svg && { echo "wmf2svg shows a text in the stroke-font s.wmf"; exit 1; }
  else
    echo "skipped: the Windows metafiles read by wmf2svg (not installed)"
  fi
  ;;
esac
exit 0
