# Fixtures of zipfile.do: files and a folder tree to archive, with fixed
# times, and one-entry archives whose names try to leave the folder.  The
# check reads the archives with unzip, an independent reader; zip, an
# independent writer, makes one.
onezip() {  # onezip ARCHIVE NAME: one empty stored entry named NAME
  local n=${#2} lo hi
  lo=$(printf '\\x%02x' $((n % 256))) hi=$(printf '\\x%02x' $((n / 256)))
  {
    printf "PK\x03\x04\x0a\x00\x00\x00\x00\x00\x00\x00\x21\x00"
    printf "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00${lo}${hi}\x00\x00"
    printf '%s' "$2"
    printf "PK\x01\x02\x14\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x21\x00"
    printf "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00${lo}${hi}\x00\x00\x00\x00"
    printf "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    printf '%s' "$2"
    local cd=$((46 + n)) off=$((30 + n))
    printf "PK\x05\x06\x00\x00\x00\x00\x01\x00\x01\x00"
    printf "$(printf '\\x%02x\\x%02x\\x00\\x00' $((cd % 256)) $((cd / 256)))"
    printf "$(printf '\\x%02x\\x%02x\\x00\\x00' $((off % 256)) $((off / 256)))"
    printf "\x00\x00"
  } > "$1"
}
long=$(printf 'n%.0s' $(seq 300))
case $1 in
setup)
  command -v unzip >/dev/null && command -v zip >/dev/null || exit 77
  # An archive made by an independent writer: one entry stored, one
  # deflated, both encrypted.
  # Its encryption headers are random, and one wrong password in 256 passes
  # an entry's check byte: the archive is made again until unzip, too,
  # refuses the wrong password for both entries, so the run's log is fixed.
  mkdir ext && echo small > ext/small.txt && printf 'abcdefgh%.0s' $(seq 500) > ext/big.txt || exit 1
  for try in $(seq 20); do
    rm -f ext.zip && zip -q -P secret ext.zip ext/small.txt ext/big.txt || exit 1
    [ "$(unzip -t -P wrong ext.zip 2>&1 | grep -c 'skipping: .*incorrect password')" = 2 ] && break
  done
  # A wrong password that passes the first entry's check byte, as unzip
  # finds it: its decrypted data then fail their CRC.
  for n in $(seq 5000); do
    unzip -t -P "w$n" ext.zip 2>&1 | grep -q 'testing: ext/small.txt' && { echo "w$n" > pw.txt; break; }
  done
  [ -f pw.txt ] || exit 1
  rm -r ext || exit 1
  [ -e ../evil ] || [ -e /abs ] && exit 77
  mkdir -p d/sub && echo alpha > a.txt && echo beta > b.txt &&
    echo a > d/a && echo b > d/b && echo c > d/sub/c || exit 1
  touch -d "2021-03-04 05:06:08" d/a d/b d/sub/c a.txt b.txt
  onezip up.zip "../evil"
  onezip back.zip '..\evil'
  onezip abs.zip "/abs/evil"
  onezip inner.zip "a/../../evil"
  onezip long.zip "$long"
  onezip bs.zip 'x\y.txt'
  ;;
check)
  [ "$(unzip -Z1 z.zip | tr '\n' ' ')" = "b.txt a.txt " ] || { echo "z.zip lists $(unzip -Z1 z.zip)"; exit 1; }
  [ "$(unzip -Z1 dz.zip | tr '\n' ' ')" = "d/sub/c d/b d/a " ] || { echo "dz.zip lists $(unzip -Z1 dz.zip)"; exit 1; }
  [ "$(unzip -p z.zip a.txt)" = alpha ] || { echo "a.txt in z.zip is not alpha"; exit 1; }
  [ "$(unzip -p -P pw p.zip b.txt)" = beta ] || { echo "unzip -P pw does not read p.zip"; exit 1; }
  [ "$(stat -c %Y d/sub/c)" = "$(date -d "2021-03-04 05:06:08" +%s)" ] ||
    { echo "d/sub/c was not given its stored time"; exit 1; }
  [ "$(cat ext/small.txt)" = small ] && [ "$(cat ext/big.txt)" = "$(printf 'abcdefgh%.0s' $(seq 500))" ] ||
    { echo "ext.zip was not read"; exit 1; }
  [ "$(cat d/sub/c)" = c ] || { echo "d/sub/c does not hold its bytes"; exit 1; }
  for f in ../evil evil /abs/evil a; do
    [ -e "$f" ] && { echo "$f was written"; exit 1; }
  done
  [ -e "$long" ] && { echo "the long name was written"; exit 1; }
  [ -f x/y.txt ] || { echo "x\\y.txt did not become x/y.txt"; exit 1; }
  left=$(find . -name '.*' -mindepth 1) && [ -n "$left" ] && { echo "temporary files left: $left"; exit 1; }
  exit 0
  ;;
esac
exit 0
