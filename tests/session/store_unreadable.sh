# Fixtures of store_unreadable.do: garbage bytes in place of the settings
# store for the run; after it, the same do-file again with a folder and with
# a fifo in its place, each of which must start at once with the same log.
store=prefs/Nuvra10.ini
case $1 in
setup)
  printf '[set_w]\nmaxiter=50\n\001\002\377\376garbage\000\n' > $store
  ;;
check)
  expected=$(dirname "$0")/store_unreadable.log
  for kind in folder fifo; do
    rm -f $store
    if [ $kind = folder ]; then mkdir $store; else mkfifo $store; fi
    rm -f store_unreadable.log
    NUVRA_PREFS_DIR=$PWD/prefs NUVRATMP=$PWD/tmp timeout 5 "$2" -q -b do store_unreadable.do \
      </dev/null >/dev/null 2>&1 || { echo "the start with a $kind as the store failed"; exit 1; }
    tr -d '\r' < store_unreadable.log | sed -e ':a' -e 'N' -e '$!ba' -e 's/\n> //g' \
      -e "s|$PWD|SCRATCH|g" | diff -u "$expected" - ||
      { echo "the log with a $kind as the store differs"; exit 1; }
    rm -rf $store
  done
  ;;
esac
exit 0
