* insheet fields: quotes, embedded delimiters, empty fields, NA text, long lines, CR LF, a missing last newline, float and double columns
insheet using q.csv
list
display "`:type id' `:type name' `:type v'"
display %21x v[1] " " %21x v[5]
drop _all
insheet using crlf.csv
list
display "`:type a' `:type b' `:type c'"
drop _all
insheet using tabs.txt
list
drop _all
insheet using na.csv
list
display "`:type n' `:type m'"
drop _all
insheet using num.csv
display "`:type x' `:type y' `:type z'"
list
display %21x x[1] " " %21x x[3] " " %21x x[4]
drop _all
insheet using num.csv, double
display "`:type x' `:type y' `:type z'"
display %21x x[1] " " %21x x[3] " " %21x x[4]
drop _all
insheet using flt.csv
display "`:type p'" " " %21x p[1] " " %21x p[2]
drop _all
insheet using flt.csv, double
display "`:type p'" " " %21x p[1] " " %21x p[2]
drop _all
insheet using long.csv
display "`:type big' `:type tail'"
display length(big[1]) " " substr(big[3], 235, 10) " " tail[3]
drop _all
insheet using many.csv
display "`:type i' `:type w' `:type s'"
display _N " " %21x w[29999] " " s[30000] " " s[16]
summarize i w
drop _all
insheet using gaps.csv, names
list
drop _all
insheet using semi.txt, delimiter(";")
list
display "`:type b'"
drop _all
insheet a b c using semi.txt, delimiter(";") nonames
list
drop _all
capture noisily insheet using reserved.csv
display _rc " " c(k)
drop _all
insheet using types.csv
display "`:type a' `:type b' `:type c' `:type d' `:type e' `:type f' `:type g' `:type h' `:type i' `:type j'"
display %21x c[2] " " %21x i[1] " " %21x i[2] " " j[2]
drop _all
insheet using types.csv, double
display "`:type a' `:type b' `:type c' `:type d' `:type e' `:type f' `:type g' `:type h' `:type i' `:type j'"
