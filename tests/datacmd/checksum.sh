# Files for checksum.do, and the .sum lines it must have written.
case $1 in
setup)
  printf 'abc' > abc.txt
  printf '123456789' > digits.txt
  : > empty.txt
  mkdir sub && printf 'abc' > sub/abc.txt
  ;;
check)
  [ "$(od -An -c abc.sum | tr -s ' ')" = " 1 3 1 2 1 9 1 3 1 5 5 4 \n" ] || exit 1
  [ ! -e sub/abc.sum ] || exit 1
  ;;
esac
exit 0
