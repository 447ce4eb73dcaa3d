# Fixture and check of file_text.do: a fifo fed by a writer, which a text
# handle may read, and the bytes each write left in its file.
. "$(dirname "$0")/bytes_expect.bash"
case $1 in
setup)
  mkfifo feed.txt || exit 1
  # The writer gives up after a while, so that a failed run leaves nothing.
  timeout 20 sh -c 'printf "from a fifo\n" > feed.txt' &
  echo $! > writer.pid
  ;;
cleanup)
  [ -f writer.pid ] && kill "$(cat writer.pid)" 2>/dev/null
  ;;
check)
  expect dup.txt "61 62 61 62 61 62 61 62 61 62 61 62 0d 0a"
  expect col.txt "61 62 63 64 65 20 20 20 20 78 79"
  expect num.txt "31 2e 35 20 20 20 20 20 31 2e 35 30 32"
  expect str.txt "20 20 20 61 62 61 62 20 20 20 20 20 61 62 20 20 09 09 20 20 00 0c"
  expect bad.txt "6f 6b"
  expect app.txt "6d 6f 72 65"
  ;;
esac
exit 0
