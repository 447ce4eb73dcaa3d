# Fixture of replace_device.do: a copy of the null device, which only root
# may make.
case $1 in
setup)
  [ "$(id -u)" = 0 ] || exit 77
  mknod null.dta c 1 3 2>/dev/null || exit 77
  ;;
check)
  [ -c null.dta ] || { echo "null.dta is no longer a character device"; exit 1; }
  left=$(find . -mindepth 1 -name '.*') && [ -n "$left" ] && { echo "temporary files left: $left"; exit 1; }
  exit 0
  ;;
esac
exit 0
