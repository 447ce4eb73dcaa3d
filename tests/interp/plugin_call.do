* plugin call passes options as argv (quotes removed, groups whole, 49 at most, 4,999 bytes), the varlist, if and in; plugin xeq runs any export
program cb, plugin
plugin call cb, a b(1 2) "c d"
plugin call cb
plugin call cb,
plugin call cb, `"x "y" z"' f(g(1) 2) h (3)  "unclosed
cb
* 49 options pass, the 50th is refused
local opts
forvalues i = 1/49 {
  local opts `opts' o`i'
}
plugin call cb, `opts'
capture noisily plugin call cb, `opts' o50
display _rc
* the texts of the options hold 4,999 bytes with their terminators: nine
* of 499 characters and one of 498 pass, one more character does not
local a
forvalues i = 1/10 {
  local a `a'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
}
local a `a'xxxxxxxxx
local nine `a' `a' `a' `a' `a' `a' `a' `a' `a'
local b = substr("`a'", 1, 244) + substr("`a'", 1, 244) + "xxxxxxxxxx"
quietly plugin call cb, `nine' `b'
capture noisily plugin call cb, `nine' `b'x
display _rc
capture noisily plugin call cb, `nine' `a'
display _rc
* weights and by are refused
set obs 5
generate x = _n
capture noisily plugin call cb [fw=x]
display _rc
sort x
capture noisily by x: plugin call cb
display _rc
* exports by name; a missing one is refused silently
plugin xeq cb other
capture noisily plugin xeq cb nosuch
display _rc
capture noisily plugin xeq cb
display _rc
* an export of a library the plug-in uses is not the plug-in's own
capture noisily plugin xeq cb abort
display _rc
capture noisily plugin xeq nosuch other
display _rc
capture noisily plugin call
display _rc
capture noisily plugin frob cb
display _rc
plug xeq cb other
* cells of the listed variables: 9 into x[5] and "zz" into s[5]
generate str3 s = "a"
plugin call cb x s
display x[5] s[5]
* the range, the if condition and the listed variables as the callbacks see them
program store, plugin
plugin call store s x in 2/4 if x != 3, range
plugin call store, range
capture noisily plugin call store x, vput 2 1 7
display _rc
capture noisily plugin call store x, vput 1 6 7
display _rc
capture noisily plugin call store x, vget 0 1
display _rc
plugin call store x, vget 1 4
plugin call store, get 1 2
plugin call store, get 1 0
plugin call store, get 3 1
plugin call store, lookup x
plugin call store, lookup s
plugin call store, lookup nosuch
plugin call store, numbers
plugin call store, abbrev L2D.averyveryverylongname 12
plugin call store, abbrev "" .
plugin call store, qtag
* in batch mode the console has no input: the slot gives 1 and the do-file goes on
plugin xeq cb readline
display "still running"
