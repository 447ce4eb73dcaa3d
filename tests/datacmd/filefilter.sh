# Inputs for filefilter.do, and the bytes its outputs must hold.
case $1 in
setup)
  printf 'a\r\nb\r\n' > crlf.txt
  printf 'aaa' > aaa.txt
  printf 'q\000r' > zero.bin
  ln -s aaa.txt link.txt
  ;;
check)
  [ "$(od -An -c lf.txt | tr -s ' ')" = " a \n b \n" ] || exit 1
  cmp -s lf.txt lf2.txt || exit 1
  [ "$(cat six.txt)" = aaaaaa ] && [ ! -s gone.txt ] && [ "$(cat copy.txt)" = aaa ] || exit 1
  [ "$(cat x.bin)" = 'q\r' ] && [ "$(cat ba.txt)" = ccc ] && [ "$(cat aaa.txt)" = aaa ] || exit 1
  [ -L link.txt ] && [ ! -e e.txt ] || exit 1
  ;;
esac
exit 0
