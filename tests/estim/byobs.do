* _byobs: subcommands run observation by observation, ranges, missing values, scores over an equation with missvec, skipped groups, the errors and the sort order
drop _all
set obs 5
generate x = _n
generate s = x
generate t = 0
_byobs {
  update s = s[_n-1] + x if _n > 1
  * a comment
  update t = s*10
}
list
replace s = x
replace t = 0
_byobs {
 update s = s[_n-1] + x if _n > 1
 update t = s*10
} in 3/5
list
generate m = cond(_n == 2, ., _n)
generate r = 0
_byobs {
 u r = m*2, missval(-1)
}
list m r
matrix b = (2, 3)
matrix colnames b = x _cons
generate z = 0
_byobs {
 score z = b
}
list x z
matrix b2 = (1, 1, 10, 100)
matrix colnames b2 = eq1:x eq1:_cons eq2:m eq2:x
matrix mv = (7, 8)
generate z2 = 0
_byobs {
 score z2 = b2, equation(eq2) missvec(mv)
}
list m x z2
if 0 {
 _byobs {
  update x = 99
 }
}
list x
capture noisily _byobs
display _rc
capture noisily _byobs {
 replace x = 1
}
display _rc
capture noisily _byobs {
 update x = 1 in 1
}
display _rc
capture noisily _byobs {
 update x = x
} , opt
display _rc
matrix b3 = (1,2\3,4)
capture noisily _byobs {
 score z = b3
}
display _rc
capture noisily _byobs {
 update nosuch = 1
}
display _rc
capture noisily _byobs {
 update x = x
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
 update t = t
}
display _rc
* the end of the file inside a group
capture noisily do byobs.inc
display _rc
* the target as the second sort key leaves the data sorted by the first
generate a = cond(_n < 3, 1, 2)
sort a x
_describe, short
_byobs {
 update x = x + 1
}
_describe, short
list a x
