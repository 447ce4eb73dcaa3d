# Fixture and check of file_binary.do: a fifo, which a binary handle
# refuses without waiting, and the bytes of the binary writes.
. "$(dirname "$0")/bytes_expect.bash"
case $1 in
setup)
  mkfifo pipe.bin || exit 1
  ;;
check)
  expect items.bin "ff 00 81 65 ff 7f 61 62 63 00 00 07 07 61 62 00 00 00 00 00 00 f8 3f 00 08 00 7f e7 ff ff 7f ff ff 01 00 00 80 00 00 01 02 ff fe"
  expect rw.bin "61 62 63 64 5a 59"
  expect left.txt "6b 65 70 74 0d 0a"
  left=$(find . -mindepth 1 -name '.*') && [ -n "$left" ] && { echo "temporary files left: $left"; exit 1; }
  ;;
esac
exit 0
