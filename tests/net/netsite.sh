# Writes the package sites of netsite.do: a site with a title, a link, a
# directory and packages, a subsite two deep, a site without entries, one
# switched off, a bulletin and a journal.
case "$1" in
setup)
  mkdir -p site/sub/deeper other bare off plus work
  printf 'v 3\nd Test site of packages\nd {it:Second} line of the site\nl other ../other   another site\nt sub   the subfolder\np p1    first package\np anc   ancillary only\np -     -------\n' > site/nuvra.toc
  printf 'v 3\nd Sub site\nt deeper two deep\n' > site/sub/nuvra.toc
  printf 'v 3\nd Deeper site\n' > site/sub/deeper/nuvra.toc
  printf 'v 3\nd The other site\n' > other/nuvra.toc
  printf 'v 3\nd bare site\n' > bare/nuvra.toc
  printf 'v 3\nd x\nOFF\n' > off/nuvra.toc
  printf 'v 3\nd p1 title\nd Distribution-Date: 20260101\nd Author: somebody\nf dir/Sub.ADO\nf x.style\nf sub.hlp\ng WIN win.plugin\ng UNIX unx.plugin\nf raw.png\nf data1.txt\ne\n' > site/p1.pkg
  printf 'v 3\nd anc title\nf data1.txt\nf data2.raw\ne\n' > site/anc.pkg
  printf 'v 3\nd same file\nf dir/Sub.ADO\ne\n' > site/p2.pkg
  printf 'v 3\nd changed file\nf alt/sub.ado\ne\n' > site/p4.pkg
  mkdir -p site/alt
  printf 'program sub\n  changed\nend\n' > site/alt/sub.ado
  printf 'v 3\nd a file missing\nf nosuch.ado\ne\n' > site/p3.pkg
  mkdir -p site/dir krvs/krv12 pqs/pq3-2
  printf 'v 3\nd Bulletin 12\n' > krvs/krv12/nuvra.toc
  printf 'v 3\nd Journal 3-2\np st0001_1 an article\n' > pqs/pq3-2/nuvra.toc
  printf 'v 3\nd st0001_1 article\nf st0001.ado\ne\n' > pqs/pq3-2/st0001_1.pkg
  printf 'program sub\nend\n' > site/dir/Sub.ADO
  printf 'style line\n' > site/x.style
  printf 'help of sub\n' > site/sub.hlp
  printf 'w' > site/win.plugin
  printf 'u' > site/unx.plugin
  printf 'a,b\n1,2\n' > site/data1.txt
  printf 'r\n' > site/data2.raw
  printf '\211PNG\r\n\032\nline\n' > site/raw.png
  ;;
check)
  # The picture came over byte for byte; the ado-file got CR LF line ends.
  cmp site/raw.png saved.png || exit 1
  printf 'program sub\r\nend\r\n' | cmp - saved.ado || exit 1
  ;;
esac
exit 0
