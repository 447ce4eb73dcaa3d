# A fake lp on PATH: it records its arguments one a line in lp.args, keeps
# each document it reads as lp.doc.N, and fails while lp.fail exists.
case $1 in
setup)
  mkdir -p bin
  cat > bin/lp <<'LP'
#!/bin/sh
for a in "$@"; do printf '%s\n' "$a" >> lp.args; done
n=$(ls lp.doc.* 2>/dev/null | wc -l)
cat > lp.doc.$((n + 1))
[ ! -e lp.fail ]
LP
  chmod +x bin/lp
  ;;
check)
  [ -e pwned ] && { echo "the queue's name reached a shell"; exit 1; }
  printf -- '-d\noffice 2; touch pwned\n-d\noffice 2; touch pwned\n-d\noffice 2; touch pwned\n' > want.args
  cmp -s want.args lp.args || { echo "lp's arguments:"; cat lp.args; exit 1; }
  for f in lp.doc.1 lp.doc.2 out.prn; do head -c 5 $f | grep -q '%PDF-' || { echo "$f is not PDF"; exit 1; }; done
  [ -e lp.doc.4 ] && { echo "the print file went to lp"; exit 1; }
  ;;
esac
exit 0
