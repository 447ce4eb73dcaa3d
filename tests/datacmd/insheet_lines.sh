# Fixture of insheet_lines.do: lines in pairs with the same fields, the
# first of each pair plain (no quote, no blank) and ended by any kind of
# line end, with blank lines and blanks after some, the second with its
# first field quoted; numbers of every shape the stores take, at the bounds
# of the integer types, strings of up to 300 bytes, and short lines, over
# many blocks so that lines of each kind cross the blocks' ends.
case $1 in
setup)
  awk 'BEGIN {
    srand(11)
    ends[0] = "\n"; ends[1] = "\r\n"; ends[2] = "\r"; ends[3] = "\n\n"; ends[4] = "\r\n\r\n"
    ends[5] = "\n  "; ends[6] = "\r\n \r\n"; ends[7] = "\r\n"
    odd[0] = ""; odd[1] = "."; odd[2] = ".b"; odd[3] = "-0"; odd[4] = "5."; odd[5] = "+.25"; odd[6] = "1e3"
    odd[7] = "1234567890123456"; odd[8] = "9999999999999999"; odd[9] = "-123456.78901234"; odd[10] = "007"
    odd[11] = "0.30000000000000004"; odd[12] = "+7"; odd[13] = "1d2"
    long = ""; for (k = 0; k < 30; k++) long = long "abcdefghij"
    printf "id,b,i,l,d,s\n"
    for (r = 1; r <= 30000; r++) {
      b = r % 101 == 0 ? 100 : r % 103 == 0 ? -127 : int(rand() * 200) - 99
      i = r % 107 == 0 ? 32740 : r % 109 == 0 ? -32767 : int(rand() * 60000) - 30000
      l = r % 113 == 0 ? 2147483620 : r % 127 == 0 ? -2147483647 : int(rand() * 4e9) - 2e9
      digits = 1 + int(rand() * 15); whole = int(rand() * (digits + 1)); t = ""
      for (k = 0; k < digits; k++) { t = t int(rand() * 10); if (k == whole - 1 && whole < digits) t = t "." }
      if (whole == 0) t = "." t
      d = r % 5 == 0 ? odd[int(r / 5) % 14] : (r % 3 == 0 ? "-" : "") t
      s = r % 251 == 0 ? long : "s" int(rand() * 1000)
      line = r "," b "," i "," l "," d "," s
      if (r % 37 == 0) line = r "," b "," i
      printf "%s%s", line, ends[r % 8]
      printf "\"%d\"%s\n", r, substr(line, length(r "") + 1)
    }
  }' > lines.csv
  ;;
esac
exit 0
