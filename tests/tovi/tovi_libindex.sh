# Folders of library files for the index: one library per folder where order matters.
case "$1" in
  setup)
    mkdir -p a b c/l d
    touch a/lusr.tlib b/ltovimath.tlib c/l/ltovibase.tlib c/xlib.tlib c/lx.tlib.bak d/lusr.tlib
    touch "d/l$(printf 'x%.0s' $(seq 32)).tlib" ;;
esac
exit 0
