# Fixtures of infix.do: fixed-column data and infix dictionaries.
case $1 in
setup)
  printf 'xxxxxxxxxx30\nann       31\nbob       41' > p.raw
  printf '1234567890' > n.raw
  printf '1 2\r\n3 4\r\n' > two.raw
  printf 'infix dictionary using n {\nx 1-5 y 6-8 z 9-10\n}\n' > ix.dct
  printf 'infix dictionary {\n* a comment\nx 1-2\n}\n12\n34\n' > ixin.dct
  printf 'x 1-5\n' > ixbad.dct
  printf 'infix dictionary using nosuch {\nx 1-2\n}\n' > ixmiss.dct
  (printf 'ab'; head -c 300 /dev/zero | tr '\0' 'y'; printf '\n') > long.raw
  printf 'h1\nh2\n11\n22\n' > first.raw
  ;;
esac
exit 0
