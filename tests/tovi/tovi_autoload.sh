# Gives the container fixtures their own names: tovi_autoload.lbig.tlib becomes lbig.tlib.
case "$1" in
  setup)
    for f in tovi_autoload.*; do
      case "$f" in *.do|*.log|*.sh|*.sed|*.py) ;; *) mv "$f" "${f#tovi_autoload.}" ;; esac
    done ;;
esac
exit 0
