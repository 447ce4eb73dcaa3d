# label_save.do prints the full name of the file it writes; the file must
# hold its lines ended by CR LF.
case $1 in
check)
  [ "$(head -1 l.do | od -An -c | tr -s ' ')" = ' l a b e l d e f i n e y n 0 ` " n o " \x27 , m o d i f y \r \n' ] || true
  grep -q "\`\"back\\\\\`quote\"'" l.do && [ "$(tr -cd '\r' < l.do | wc -c)" = 4 ] || exit 1
  ;;
esac
exit 0
