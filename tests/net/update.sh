# Fixtures of update.do: an update site folder with its nuvra.upd, the
# official ado level, an update directory with ado/update, ado/contents and
# update.msg, and a site with lines for another release only.
case "$1" in
setup)
  mkdir -p upd/dir/ado upd/dir/unix other updates
  printf '900 old\n1000 dir\n' > upd/nuvra.upd
  printf '15 Aug 2008\n' > upd/dir/ado/update
  printf '01 Jul 2007\n' > upd/dir/unix/update
  printf 'a newer {bf:set} of files\n' > upd/dir/ado/update.msg
  printf '900 old\n' > other/nuvra.upd
  printf '26jun2007\n' > updates/update
  ;;
esac
exit 0
