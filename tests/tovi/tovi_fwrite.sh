# Fixtures of tovi_fwrite.do: a text file, a sparse file of 3 GiB, and a
# link to a file that unlink() must leave alone.
case $1 in
setup)
  printf 'text\n' > text.txt
  printf 'kept\n' > target.txt
  ln -s target.txt link.txt || exit 77
  [ -w /dev/full ] || exit 77
  # A sparse file past 2 GiB: positions beyond 32 bits.
  truncate -s 3G big.bin || exit 77
  ;;
check)
  [ "$(cat target.txt)" = kept ] || { echo "the link's target changed"; exit 1; }
  [ -L link.txt ] && { echo "the link is still there"; exit 1; }
  ;;
esac
exit 0
