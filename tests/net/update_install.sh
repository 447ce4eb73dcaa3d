# Fixtures of update_install.do: a folder update site whose contents list
# has newer and older lines, lines for other platforms, a text file with LF
# line ends and a binary one; two executable classes, one whose download
# does not match its checksum file; the installed ado level.
case "$1" in
setup)
  mkdir -p upd/dir/ado/a upd/dir/ado/c upd/dir/ado/d upd/dir/ado/g upd/dir/unix upd/dir/bad updates base
  printf '1000 dir\n' > upd/nuvra.upd
  printf '15 Aug 2008\n' > upd/dir/ado/update
  printf '01 Jul 2007\n' > upd/dir/unix/update
  printf '01 Jul 2007\n' > upd/dir/bad/update
  {
    printf '15aug2008 a/abc.ado\n'
    printf '15aug2008 b/bcd.hlp bcd.hlp WIN MAC\n'
    printf '15aug2008 c/cde.ado cde.ado WIN UNIX\n'
    printf '01jan2007 d/old.ado\n'
    printf '15 Aug 2008 g/gh.dta ../../gh.dta\n'
  } > upd/dir/ado/contents
  printf 'program abc\n  display "abc"\nend\n' > upd/dir/ado/a/abc.ado
  printf 'program cde\nend\n' > upd/dir/ado/c/cde.ado
  printf 'program old\nend\n' > upd/dir/ado/d/old.ado
  printf 'DTA\000\001\n\n' > upd/dir/ado/g/gh.dta
  printf 'new build\n' > upd/dir/unix/wnuvra.bin
  printf 'good build\n' > upd/dir/bad/wnuvra.bin
  printf '26jun2007\n' > updates/update
  ;;
esac
exit 0
