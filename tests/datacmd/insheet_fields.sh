# Fixtures of insheet_fields.do: delimited texts with awkward fields.
case $1 in
setup)
  printf 'id,name,v\n1,"a, b",2.5\n2,"say ""hi""",3\n3,,\n4,NA,1e5\n5,  pad  ,-0\n6,x"quoted part",.a\n' > q.csv
  printf 'a,b,c\r\n1,"x\r\ny",3\r\n4,5,6' > crlf.csv
  printf 'a\tb\n1\t\n\t2\n 3 \t 4 \n' > tabs.txt
  printf 'n,m\n1,2\nNA,3\n4,NA\n' > na.csv
  printf 'x,y,z\n0.1,100,32740\n2.5,101,32741\n1e-300,-127,2147483620\n123456789.125,3,2147483621\n' > num.csv
  printf 'p,q\n.1,1\n.2,2\n' > flt.csv
  awk 'BEGIN { s = ""; for (i = 0; i < 300; i++) s = s "abcdefghij"; printf "k,big,tail\n"; for (r = 1; r <= 3; r++) printf "%d,%s%d,end%d\n", r, s, r, r }' > long.csv
  awk 'BEGIN { printf "i,w,s\n"; for (r = 1; r <= 30000; r++) printf "%d,%.6f,\"r%d, %s\"\n", r, r / 7, r, substr("xxxxxxxxxxxxxxxxxxxx", 1, r % 17) }' > many.csv
  printf 'a,b\n1,2\n\n\n3,4\n  \n5' > gaps.csv
  printf 'long,x\n1,2\n' > reserved.csv
  printf 'a,b,c,d,e,f,g,h,i,j\n1.000,5.,+3,-0.0,100,-127,32740,2147483620,9007199254740993,.5\n2.0,7,+.25,-0,101,-128,-32767,-2147483647,12345678901234567890,1e3\n' > types.csv
  printf 'a;b;c\n1;2,5;x\n' > semi.txt
  ;;
esac
exit 0
