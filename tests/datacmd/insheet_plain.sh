# Fixture of insheet_plain.do: plain decimals of every shape the fast
# conversion takes (a sign or none, up to 15 digits either side of the
# point, leading and trailing zeros) and some just beyond it, each beside
# the same text as a string; short.csv holds the short ones, a float column.
case $1 in
setup)
  awk 'BEGIN {
    srand(7)
    printf "x,s\n"
    for (r = 1; r <= 40000; r++) {
      total = 1 + int(rand() * (r % 10 == 0 ? 18 : 15))
      whole = int(rand() * (total + 1))
      t = ""
      for (i = 0; i < total; i++) {
        d = int(rand() * 10)
        if (r % 7 == 0 && i < 3) d = 0
        if (r % 11 == 0 && i >= total - 3) d = 0
        if (r % 13 == 0) d = 9
        t = t d
        if (i == whole - 1 && whole < total) t = t "."
      }
      if (whole == 0) t = "." t
      if (r % 17 == 0 && whole == total) t = t "."
      sign = r % 3 == 0 ? "-" : r % 29 == 0 ? "+" : ""
      printf "%s%s,n%s%s\n", sign, t, sign, t
    }
  }' > plain.csv
  awk -F, 'NR == 1 || length($1) <= 8' plain.csv > short.csv
  ;;
esac
exit 0
