# Fixtures of tovi_fwrite.do: a text file, and a link to a file that
# unlink() must leave alone.
case $1 in
setup)
  printf 'text\n' > text.txt
  printf 'kept\n' > target.txt
  ln -s target.txt link.txt || exit 77
  [ -w /dev/full ] || exit 77
  ;;
check)
  [ "$(cat target.txt)" = kept ] || { echo "the link's target changed"; exit 1; }
  [ -L link.txt ] && { echo "the link is still there"; exit 1; }
  ;;
esac
exit 0
