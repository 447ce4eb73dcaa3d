# Fixtures of replace_files.do: a private file, a link into another folder,
# a fifo with a reader, a fifo without one and a folder named like a file.
same_dataset() {  # the bytes of two saves, the time stamp (bytes 92-108) aside
  [ "$(head -c 91 "$1" | od -An -tx1)" = "$(head -c 91 "$2" | od -An -tx1)" ] &&
    [ "$(tail -c +110 "$1" | od -An -tx1)" = "$(tail -c +110 "$2" | od -An -tx1)" ]
}
case $1 in
setup)
  echo old > private.dta && chmod 600 private.dta &&
    mkdir elsewhere && echo old > elsewhere/target.dta && ln -s elsewhere/target.dta link.dta &&
    mkfifo pipe.dta lonely.dta && mkdir folder.dta || exit 1
  # The reader waits in its open until the save opens the fifo for writing.
  cat pipe.dta > received &
  reader=$!
  echo $reader > reader.pid
  for i in $(seq 100); do
    [ "$(cat /proc/$reader/wchan 2>/dev/null)" = wait_for_partner ] && break
    sleep 0.05
  done
  ;;
cleanup)
  # A reader still waiting (the save never came) is stopped.
  [ -f reader.pid ] && kill "$(cat reader.pid)" 2>/dev/null
  ;;
check)
  [ "$(stat -c %a private.dta)" = 600 ] || { echo "private.dta lost its mode"; exit 1; }
  same_dataset private.dta copy.dta || { echo "private.dta does not hold the data"; exit 1; }
  [ -L link.dta ] && [ "$(readlink link.dta)" = elsewhere/target.dta ] ||
    { echo "link.dta is no longer the link"; exit 1; }
  same_dataset elsewhere/target.dta copy.dta || { echo "the link's target does not hold the data"; exit 1; }
  [ -p pipe.dta ] && [ -p lonely.dta ] && [ -d folder.dta ] || { echo "a special file was replaced"; exit 1; }
  for i in $(seq 50); do same_dataset received copy.dta && break; sleep 0.1; done
  same_dataset received copy.dta || { echo "the fifo's reader did not receive the data"; exit 1; }
  left=$(find . -mindepth 1 -name '.*') && [ -n "$left" ] && { echo "temporary files left: $left"; exit 1; }
  exit 0
  ;;
esac
exit 0
