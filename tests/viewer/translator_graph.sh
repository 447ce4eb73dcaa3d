# Files of translator_graph.do: the options change what is written, the
# same settings stored write the same bytes, and refused runs leave nothing.
case $1 in
check)
  for pair in "opt.ps set.ps" "opt.wmf set.wmf" "opt.prn set.prn" "optf.eps setf.eps" "plain.ps reset.ps" "plain.wmf after.wmf"; do
    set -- $pair
    cmp -s $1 $2 || { echo "$1 and $2 differ"; exit 1; }
  done
  for pair in "plain.ps opt.ps" "plain.wmf opt.wmf" "plain.prn opt.prn"; do
    set -- $pair
    cmp -s $1 $2 && { echo "$2 is the same as $1"; exit 1; }
  done
  head -c 4 prev.eps | od -An -tx1 | grep -q 'c5 d0 d3 c6' || { echo "prev.eps lacks its preview"; exit 1; }
  cmp -s noprev.eps setf.eps || { echo "preview(off) did not win over the stored preview"; exit 1; }
  for f in bad*.*; do [ -e "$f" ] && { echo "$f was written"; exit 1; }; done
  ;;
esac
exit 0
