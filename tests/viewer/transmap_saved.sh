# Files of transmap_saved.do: the run's exit saved the table; a second run
# with the same store shows it, keeps slot 0's default when its stored
# in-use value cannot be read, and leaves unused a slot whose stored
# extension is longer than a slot holds.
case $1 in
check)
  ini=prefs/Nuvra10.ini
  grep -q '^from=abc$' $ini || { echo "the store lacks the mapping"; exit 1; }
  long=abcdefghijabcdefghijabcdefghijabc
  awk -v long=$long '
    /^\[/ { g = substr($0, 7, 1) + 0 }
    g == 0 && $0 == "inuse=1" { print "inuse=x"; next }
    g == 3 && $0 == "inuse=0" { print "inuse=1"; print "from=" long; print "to=qtag"; g = -1; next }
    { print }' $ini > ini.new && mv ini.new $ini
  printf 'transmap query\n' > second.do
  NUVRA_PREFS_DIR="$PWD/prefs" "$2" -q -b do second.do >/dev/null 2>&1
  grep -q '^\.nvhlp  *\.qtag' second.log || { echo "second run lost nvhlp"; cat second.log; exit 1; }
  grep -q '^\.abc  *\.qtag' second.log || { echo "second run lost abc"; cat second.log; exit 1; }
  grep -q '^\.hlp' second.log && { echo "second run has the freed hlp"; exit 1; }
  grep -q "$long" second.log && { echo "a too long stored extension was used"; exit 1; }
  ;;
esac
exit 0
