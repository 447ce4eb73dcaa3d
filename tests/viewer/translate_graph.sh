# Files of translate_graph.do: the picture sizes read back by PIL, the
# window's own picture unchanged by the sized ones, the old output kept by a
# failed replacement, nothing left by the failed runs, the metafiles read by
# wmf2svg and the PostScript by the interpreter.
case $1 in
setup)
  cp translate_graph.gph v8.gph
  cp translate_graph.cut cut.gph  # a stream cut inside a record
  ;;
check)
  if /usr/bin/python3 -c 'import PIL' 2>/dev/null; then
    sizes=$(/usr/bin/python3 -c '
import sys
from PIL import Image
for f in sys.argv[1:]:
    print(f, "%dx%d" % Image.open(f).size)
' w800.png h400.png both.png w800.tif own.png own.tif)
    own=$(echo "$sizes" | awk '$1 == "own.png" { print $2 }')
    want="w800.png 800x533
h400.png 600x400
both.png 300x100
w800.tif 800x533
own.png $own
own.tif $own"
    [ "$sizes" = "$want" ] || { echo "sizes: $sizes"; exit 1; }
    [ "$own" != 800x533 ] || { echo "the window took an asked size"; exit 1; }
  else
    echo "skipped: the picture sizes (PIL is not installed)"
  fi
  cmp -s own.png own2.png || { echo "the window's picture changed"; exit 1; }
  cmp -s keep.ps v8.ps || { echo "the failed run lost keep.ps"; exit 1; }
  for f in none.wmf none.png none.ps x.png lost.eps lost.wmf lost.prn; do
    [ -e $f ] && { echo "$f was written"; exit 1; }
  done
  for f in win.prn v8.prn; do head -c 4 $f | grep -q '%!PS' || { echo "$f is not PostScript"; exit 1; }; done
  head -c 4 win.eps | od -An -tx1 | grep -q 'c5 d0 d3 c6' || { echo "win.eps lacks its preview"; exit 1; }
  head -c 4 off.eps | grep -q '%!PS' || { echo "off.eps is not plain EPS"; exit 1; }
  if command -v wmf2svg >/dev/null 2>&1; then
    for f in win.wmf v8.wmf; do
      wmf2svg -o $f.svg $f >/dev/null 2>&1 && grep -q '<svg' $f.svg || { echo "wmf2svg could not read $f"; exit 1; }
    done
  else
    echo "skipped: the metafiles read by wmf2svg (not installed)"
  fi
  if command -v gs >/dev/null 2>&1; then
    for f in win.ps win.eps; do
      gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage $f </dev/null >/dev/null 2>&1 ||
        { echo "the interpreter failed on $f"; exit 1; }
    done
  else
    echo "skipped: the PostScript read by gs (not installed)"
  fi
  ;;
esac
exit 0
