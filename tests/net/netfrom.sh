# Fixtures of netfrom.do: a package site and an ado directory whose names
# hold a blank, so that they must be written in double quotes.
case "$1" in
setup)
  mkdir -p "my site" "my plus" plus
  printf 'v 3\nd Site with a blank\np p1 a package\n' > "my site/nuvra.toc"
  printf 'v 3\nd p1 title\nf p1.ado\nf notes.txt\ne\n' > "my site/p1.pkg"
  printf 'program p1\nend\n' > "my site/p1.ado"
  printf 'notes of p1\n' > "my site/notes.txt"
  ;;
esac
exit 0
