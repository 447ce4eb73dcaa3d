# Fixtures of infile_dct.do: dictionaries and fixed-column data.
case $1 in
setup)
  printf 'dictionary {\nstr10 name %%10s\nage %%3f\n}\nann        30\nbob        41\n' > p.dct
  printf 'dictionary {\n  x %%5.2f\n  str4 s %%4s\n  str4 t %%4S\n}\n12345 ab  ab \n1.5  \n12\n' > dec.dct
  printf 'dictionary {\n_lines(2)\nx %%2f\n_line(2)\ny %%2f\n}\n11\n22\n33\n' > eof.dct
  printf 'dictinary {\nx %%2f\n}\n' > nodict.dct
  printf 'dictionary\nx %%2f\n}\n' > nobrace.dct
  printf 'dictionary {\n_lrecl(5)\n_lrecl(6)\nx %%2f\n}\n' > lrecl.dct
  printf 'dictionary {\nx %%5x\n}\n' > badfmt.dct
  printf 'dictionary {\nx %%31f\n}\n' > badw.dct
  printf 'dictionary {\n_lines(1)\n_line(2)\nx %%2f\n}\n' > lines.dct
  printf 'dictionary {\nx %%5f\ny %%3f\nz %%2f\n}\n1234567890' > nolf.dct
  printf 'dictionary {\r\n_column(5) x %%2f _skip(2) y %%2f\r\n}\r\n' > col.dct
  printf 'abcd12xx34\r\n' > col.raw
  printf '1234567890' > n.raw
  printf 'dictionary using nosuch {\nx %%2f\n}\n' > missing.dct
  printf 'dictionary {\n_lrecl(4)\nx %%2f y %%2f\n}\n' > rec.dct
  printf '1234\n5678\n90' > rec.raw
  printf 'dictionary {\nx:yn %%3f\n}\nyes\nno\nyes\n' > lab.dct
  printf 'dictionary {\nx %%1f\n}\n' > big.dct
  (printf '1\n'; head -c 524277 /dev/zero | tr '\0' '7'; printf '\n3\n') > big.raw
  ;;
esac
exit 0
