# Fixtures of insheet_blocks.do: texts of many blocks whose lines mix every
# kind of field and line end, so that lines of each kind cross the ends of
# the blocks the reader takes.
case $1 in
setup)
  awk 'BEGIN {
    ends[0] = "\n"; ends[1] = "\r\n"; ends[2] = "\r"; ends[3] = "\n\n  \n"; ends[4] = "\r\n\r\n"
    odd[0] = "."; odd[1] = ".a"; odd[2] = ""; odd[3] = "1e3"; odd[4] = " 2.5 "; odd[5] = "-0"; odd[6] = "+.5"
    odd[7] = "12345678901234567890.5"; odd[8] = "5."; odd[9] = "\" 7\""; odd[10] = "0.1234567890123456789"
    long = ""; for (i = 0; i < 26; i++) long = long "abcdefghij"
    printf "id,w,name,odd,tail,q\n"
    for (r = 1; r <= 25000; r++) {
      e = ends[r % 5]
      if (r % 997 == 0) { printf "%d,%.3f%s", r, r / 3, e; continue }
      q = r % 13 == 0 ? "\"a, \"\"b\"\"\"" : r % 17 == 0 ? "\"two\nlines\"" : \
          r % 19 == 0 ? "  x\"y\"" : "\"q" r % 7 "\""
      name = r % 251 == 0 ? long : "n" r % 1000
      printf "%d,%.6f,\"%s\",%s,  t%d  ,%s%s", r, r / 7, name, odd[r % 11], r % 3, q, e
    }
  }' > blocks.csv
  ;;
esac
exit 0
