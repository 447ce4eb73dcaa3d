# Fixtures of unzip_damaged.do: the damaged archives of zip_damage.py.  The
# check compares every file that came out with its original: a variant's
# folder holds the entries before the damaged one, each whole, or all three
# when the damage changed nothing; and no temporary file stays behind.
here=$(cd "$(dirname "$0")" && pwd)
case $1 in
setup)
  mkdir orig && python3 "$here/zip_damage.py" || exit 1
  ;;
check)
  bad=0
  n=$(sed 's/global N //' variants.do)
  for i in $(seq "$n"); do
    gap=0
    for f in one.txt two.txt three.txt; do
      if [ -e "v$i/$f" ]; then
        [ $gap = 0 ] || { echo "v$i: $f came out after a refused entry"; bad=1; }
        cmp -s "v$i/$f" "orig/$f" || { echo "v$i: $f differs from its original"; bad=1; }
      else
        gap=1
      fi
    done
    [ -z "$(ls -A "v$i" 2>/dev/null | grep -vx -e one.txt -e two.txt -e three.txt)" ] ||
      { echo "v$i: other files: $(ls -A "v$i")"; bad=1; }
  done
  whole=$(for i in $(seq "$n"); do [ -e "v$i/three.txt" ] && echo; done | wc -l)
  tr -d '\r' < unzip_damaged.log | grep -qx "unpacked whole: $whole" ||
    { echo "$whole variants came out whole, which the log does not say"; bad=1; }
  cmp -s one.txt orig/one.txt || { echo "one.txt is not whole"; bad=1; }
  [ "$(tr -d '\r' < two.txt)" = old ] || { echo "two.txt lost its old bytes"; bad=1; }
  [ -e three.txt ] && { echo "three.txt came out after a refused entry"; bad=1; }
  left=$(find . -name '.*' -mindepth 1) && [ -n "$left" ] && { echo "temporary files left: $left"; bad=1; }
  exit $bad
  ;;
esac
exit 0
