* extended macro functions: variable attributes, word and piece, subinstr, labels, names and properties; a failing definition keeps the old value
use macextfn_attrs.dta
local R : type price
display `"[`R']"'
local R : t price
display `"[`R']"'
local R : format price
display `"[`R']"'
local R : value label price
display `"[`R']"'
local R : val l price
display `"[`R']"'
local R : variable label price
display `"[`R']"'
local R : type pr~
display `"[`R']"'
local R keep
capture noisily local R : type nosuch
display _rc `" [`R']"'
capture noisily local R : type price junk
display _rc `" [`R']"'
capture noisily local R : value lab price
display _rc `" [`R']"'
capture noisily local R : value nolabel price
display _rc `" [`R']"'
local R : sortedby
display `"[`R']"'
capture noisily local R : sortedby price
display _rc `" [`R']"'
local R : data label
display `"[`R']"'
capture noisily local R : data lab extra
display _rc `" [`R']"'
local R : char price[unit]
display `"[`R']"'
local R : char _dta[source]
display `"[`R']"'
local R : char pr[unit]
display `"[`R']"'
local R : char price[none]
display `"[`R']"'
* words and pieces
local R : word 2 of a "b c" d
display `"[`R']"'
local R : word count a "b c" d
display `"[`R']"'
local R : word 5 of a b
display `"[`R']"'
local R : word 99999999999999999999 of a b
display `"[`R']"'
local R keep
capture noisily local R : word 0 of a b
display _rc `" [`R']"'
capture noisily local R : word 1 in a b
display _rc `" [`R']"'
local R : piece 2 5 of "abc def ghi"
display `"[`R']"'
local R : piece 1 3 of "abcdef gh"
display `"[`R']"'
local R : piece 1 3 of "abcdef gh", nobreak
display `"[`R']"'
local R : piece 9 3 of "abc"
display `"[`R']"'
capture noisily local R : piece 1 1 of "abc"
display _rc `" [`R']"'
capture noisily local R : piece 1 3 of abc
display _rc `" [`R']"'
* macro texts
local x abc
local R : length local x
display `"[`R']"'
local R : length global nosuch
display `"[`R']"'
local R : copy local x
display `"[`R']"'
local s aaa
local R : subinstr local s "a" "xy"
display `"[`R']"'
local R : subinstr local s "a" "xy", all count(local n)
display `"[`R'] [`n']"'
local R : subinstr local s "b" "xy", all count(global g)
display `"[`R'] [$g]"'
local s a ab a
local R : subinstr local s "a" "xy", all word
display `"[`R']"'
local R : subinstr local s "a" "", all
display `"[`R']"'
local R keep
capture noisily local R : subinstr local s "" "x"
display _rc `" [`R']"'
capture noisily local R : subinstr local s "a" "x", count()
display _rc `" [`R']"'
capture noisily local R : subinstr local s "a" "x", count(n)
display _rc `" [`R']"'
capture noisily local R : bogus
display _rc `" [`R']"'
* names, labels, properties
local R : permname price
display `"[`R']"'
local R : permname newname
display `"[`R']"'
local R : permname pricexyzw, length(8)
display `"[`R']"'
capture noisily local R : permname abcdefghij, length(7)
display _rc `" [`R']"'
capture noisily local R : permname 1abc
display _rc `" [`R']"'
local R : label mylab 1
display `"[`R']"'
local R : label mylab 1 2
display `"[`R']"'
local R : label mylab 3
display `"[`R']"'
local R : label mylab 3, strict
display `"[`R']"'
local R : label mylab -3
display `"[`R']"'
local R : label (price) 1
display `"[`R']"'
local R : label mylab maxlength
display `"[`R']"'
local R : label nolab 1
display `"[`R']"'
capture noisily local R : label mylab abc
display _rc `" [`R']"'
local R : properties _logit
display `"[`R']"'
local R : properties _regress
display `"[`R']"'
local R : properties summarize
display `"[`R']"'
program myprop, properties(svyb x)
display "ran"
end
local R : properties myprop
display `"[`R']"'
capture noisily local R : properties nosuchprog
display _rc `" [`R']"'
* inline references
display "[`:word 2 of x y z']"
display "[`:type price']"
