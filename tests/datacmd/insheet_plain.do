* insheet plain decimals: each value is the general conversion's of its text, to the bit, as double and as float
set memory 16m
insheet using plain.csv, double
display "`:type x' `:type s'"
generate double y = real(substr(s, 2, .))
count if string(x, "%21x") != string(y, "%21x")
count if x == .
list in 1/8
drop _all
insheet using short.csv
display "`:type x' `:type s'"
generate float y = real(substr(s, 2, .))
count if string(x, "%21x") != string(y, "%21x")
