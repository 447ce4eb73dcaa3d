* insheet lines: a plain line and its fields read the other way give one row
set memory 64m
insheet using lines.csv
display "`:type id' `:type b' `:type i' `:type l' `:type d' `:type s'"
display _N
generate byte odd = mod(_n, 2) == 1
count if odd & (id != id[_n+1] | b != b[_n+1] | i != i[_n+1] | l != l[_n+1] | s != s[_n+1])
count if odd & string(d, "%21x") != string(d[_n+1], "%21x")
count if odd & d == .
count if odd & s == ""
display %21x d[19] " " %21x d[29] " " %21x d[69] " " %21x d[99] " " length(s[501])
_datasignature
drop _all
insheet using lines.csv, double
display "`:type id' `:type b' `:type i' `:type l' `:type d' `:type s'"
generate byte odd = mod(_n, 2) == 1
count if odd & string(d, "%21x") != string(d[_n+1], "%21x")
list in 1/10
_datasignature
