# A do-file for input.do that ends before the line "end".
case $1 in
setup)
  printf 'input v\n1\n2\n' > noend.do
  ;;
esac
exit 0
