# Fixtures of insheet.do: small delimited text files and a fifo.
case $1 in
setup)
  printf 'name,age\nann,30\nbob,40\n' > p.csv
  printf 'Price ($),x\n1,2\n' > price.csv
  printf 'a,b\n"x, y",1\n"line\nend",2\nshort\n"ab""cd",3\n' > q.csv
  printf 'a,b\r\n1,2\r\n3,4\r5,6' > cr.csv
  printf 'x\n1\n2.5\n100000\n' > f.csv
  printf 'x,y,z,w\n1,1,.,1\n300,40000,.a,\n' > t.csv
  printf 'a,b\tc,d\te,f\n1,2\t3,4,5\n' > sep.csv
  printf 'a,b\tc\n1,2\t3\n' > bad.csv
  printf 'a;b\n1;2\n' > semi.csv
  printf ' , ,\n,,\n' > blank.csv
  printf 'a\tb\n1\t2\n' > tab.txt
  printf '\n\n  x,y\n\n1,2\n' > lead.csv
  printf 'a,a\n1,2\n' > dup.csv
  printf 'u,v\nx,y\n' > text.csv
  mkfifo ff.csv || exit 77
  ;;
running)
  # A fifo cannot be rewound: insheet holds its text for its passes.
  timeout 20 sh -c "printf 'a,b\n1,2\n3,4\n' > ff.csv"
  ;;
esac
exit 0
