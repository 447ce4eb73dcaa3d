# Fixture of zipfile_full.do: a copy of the full device as the archive,
# which only root may make.
case $1 in
setup)
  [ "$(id -u)" = 0 ] || exit 77
  mknod full.zip c 1 7 2>/dev/null || exit 77
  echo part > part.txt
  ;;
check)
  [ -c full.zip ] || { echo "full.zip is no longer a character device"; exit 1; }
  exit 0
  ;;
esac
exit 0
