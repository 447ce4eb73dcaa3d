# Check of translate_order.do: every output that was there before a
# Graph-window translator failed is the fixture, byte for byte, and none
# that was not there has been made.
case $1 in
check)
  for t in Graph2ps Graph2eps Graph2wmf Graph2emf Graph2prn Graph2png Graph2tif; do
    for f in p_$t.out pr_$t.out; do
      cmp -s keep.txt $f || { echo "$f changed"; exit 1; }
    done
    for f in a_$t.out ar_$t.out; do
      [ -e $f ] && { echo "$f was made"; exit 1; }
    done
  done
  ;;
esac
exit 0
