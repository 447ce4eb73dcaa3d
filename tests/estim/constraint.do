* constraint: define and drop, the number range, list and dir layout, drop lists, free, get and the errors
drop _all
constraint 3 x1 = x2
constraint get 3
display "`r(defined)' [`r(contents)']"
constraint drop _all
constraint define 3 x1 = x2
constraint get 3
display "`r(defined)' [`r(contents)']"
constraint define 3
constraint get 3
display "`r(defined)' [`r(contents)']"
* the number range: 1 to 2000
capture noisily constraint 0 x = 1
display _rc
capture noisily constraint 2001 x = 1
display _rc
constraint 2000 x = 1
constraint get 2000
display "`r(defined)' [`r(contents)']"
constraint drop 2000
* list and dir, numbers right-aligned in six columns
constraint 10 [eq1]x + 2*z = 3
constraint 2 x1
constraint list
constraint dir
constraint l 10
constraint drop 2-5
constraint list
constraint drop _all
constraint list
* free: the highest unused number below 2000
constraint 1999 a
constraint 1998 b
constraint free
display "`r(free)'"
forvalues i = 1/1997 {
  quietly constraint `i' x = `i'
}
capture noisily constraint free
display _rc
constraint drop 1000
constraint free
display "`r(free)'"
constraint drop _all
* get
constraint get 5
display "`r(defined)'"
capture noisily constraint get 2001
display _rc
capture noisily constraint get 3 4
display _rc
* errors
capture noisily constraint 4 "x = 1"
display _rc
capture noisily constraint foo
display _rc
capture noisily constraint
display _rc
capture noisily constraint define x y
display _rc
