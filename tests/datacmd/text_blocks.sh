# Fixtures of text_blocks.do: files of many short lines, so that fields,
# line ends, carriage returns, quotes and blank lines fall on the ends of the
# blocks the readers take in every way.
case $1 in
setup)
  awk 'BEGIN {
    print "a,b,s"
    for (r = 0; r < 12000; r++) {
      k = r % 6; x = (r * 7919 % 100003) / 997
      if (k == 0) printf "%d,%.6f,x%d\r\n", r, x, r
      else if (k == 1) printf "%d, %.3f ,\"q, %d\"\n", r, x, r
      else if (k == 2) printf "%d,,y\n\n  \n", r
      else if (k == 3) printf "%d,%.6f\n", r, x * 1e4
      else if (k == 4) printf "  %d , 1.5e3 ,  z z \r", r
      else printf "%d,%.17g,%s\n", r, x / 3, substr("wwwwwwwwwwwwwwwwwwwwwwwwwwwwww", 1, r % 30)
    }
  }' > t.csv
  awk 'BEGIN { for (r = 0; r < 12000; r++) printf "%7d%10.6f%-4s%s", r, (r * 7919 % 100003) / 997, substr("lowmidhig", 1 + 3 * (r % 3), 3), r % 5 ? "\n" : "\r\n" }' > t.raw
  ;;
esac
exit 0
