# Fixtures of infile.do: small free-format text files.
case $1 in
setup)
  printf '1 2 3\n4 5 6\n' > d.raw
  printf '1\n2\n3\n4\n5\n6\n' > d6.raw
  printf '1,,3\n1,2,\n' > c.raw
  printf '1,2,3\n\n4 5 6\n' > cm.raw
  printf '1 2 3\r\n4 5 6\r7 8 9' > crlf.raw
  printf '"a b" '"'"'a b'"'"'\n' > q.raw
  (printf 'x'; head -c 299 /dev/zero | tr '\0' 'y'; printf ' 5\n') > long.raw
  printf '1 2 3\n' > two.raw
  printf '1 2 3 4 5 6\n' > by.raw
  printf '1 ; 4 5 6\n' > by2.raw
  printf 'yes no somewhatlonger yes\n' > yn.raw
  printf '1 abc 3\n' > abc.raw
  printf '1 2 3 4 5 6 7 8 9\n' > skip.raw
  printf '  \n\n' > blank.raw
  ;;
esac
exit 0
