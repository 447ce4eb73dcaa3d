* insheet over many blocks: every kind of field and line end across the ends of the blocks
set memory 16m
insheet using blocks.csv
display "`:type id' `:type w' `:type name' `:type odd' `:type tail' `:type q'"
display _N " " %21x w[24999] " " name[251] " " q[13] " " q[17] " " q[19]
summarize id w
list in 1/12
list in 995/999
generate long n = sum(length(name) + length(tail) + 3 * length(q))
display n[_N] " " %21x odd[7] " " %21x odd[10] " " %21x odd[4]
_datasignature
drop _all
insheet using blocks.csv, double
display "`:type id' `:type w' `:type name' `:type odd'"
_datasignature
