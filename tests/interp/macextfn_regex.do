* regular-expression functions: the kept match, subexpressions out of range, count and empty matches
local R keep
capture noisily local R : regexsubexp 0
display _rc `" [`R']"'
local R : regexmatch "abd" "b(d)"
display `"[`R']"'
local R : regexsubexp 1
display `"[`R']"'
local R : regexsubexp 0
display `"[`R']"'
capture noisily local R : regexsubexp 2
display _rc `" [`R']"'
capture noisily local R : regexsubexp 10
display _rc `" [`R']"'
capture noisily local R : regexsubexp x
display _rc `" [`R']"'
local R : regexmatch "abc" "z"
display `"[`R']"'
local R : regexreplace "abc" "b" "X"
display `"[`R']"'
local R : regexreplace "abc" "z" "X"
display `"[`R']"'
local R : regexreplace "abcb" "b" "X"
display `"[`R']"'
local R : regexreplace "abcb" "b" "X" -1
display `"[`R']"'
local R : regexreplace "aaa" "^a" "X" -1
display `"[`R']"'
local R : regexreplace "abc" "b" "X" 0
display `"[`R']"'
local R : regexreplace "abc" "x*" "-" -1
display `"[`R']"'
local R : regexreplace "abc" "x*" "-"
display `"[`R']"'
capture noisily local R : regexsubexp 0
display _rc `" [`R']"'
capture noisily local R : regexreplace "abc" "b"
display _rc `" [`R']"'
capture noisily local R : regexmatch "abc" "b" "c"
display _rc `" [`R']"'
capture noisily local R : regexmatch "abc" "(b"
display _rc `" [`R']"'
