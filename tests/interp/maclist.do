* macro list functions: set operations with repeated words, sorting, re-quoting, operand forms, refused forms and a union that grows too long
local A a b a c a
foreach f in uniq dups sizeof sort retokenize {
  local R : list `f' A
  display `"`f' [`R']"'
}
local A a b
local B b b c
foreach op in | & - in == {
  local R : list A `op' B
  display `"A `op' B [`R']"'
}
local R : list A === B
display `"A === B [`R']"'
local A b c
local R : list A in B
display `"[`R']"'
local A
local R : list A in B
display `"[`R']"'
local A a b
local B b a
local R : list A == B
display `"[`R']"'
local R : list A === B
display `"[`R']"'
local B b a a
local R : list A === B
display `"[`R']"'
local A a b a
local B a
local R : list A - B
display `"[`R']"'
local R : list B & A
display `"[`R']"'
local A a b
local R : list posof "b" in A
display `"[`R']"'
local R : list posof "z" in A
display `"[`R']"'
local R : list sizeof U
display `"[`R']"'
local R : list uniq U
display `"[`R']"'
local A `"`"x y"' z"'
local R : list clean A
display `"[`R']"'
local R : list retok A
display `"[`R']"'
local A `"a "b c" d"'
local R : list retokenize A
display `"[`R']"'
local R : list clean A
display `"[`R']"'
local B `"x"y z"'
local R : list clean B
display `"[`R']"'
global G p q
local A q r
local R : list global G | local A
display `"[`R']"'
local R : list global(G) & local(A)
display `"[`R']"'
local R : list sort global(G)
display `"[`R']"'
local R keep
capture noisily local R : list uniq A B
display _rc `" [`R']"'
capture noisily local R : list A + B
display _rc `" [`R']"'
capture noisily local R : list posof b in A
display _rc `" [`R']"'
capture noisily local R : list uniq local(A
display _rc `" [`R']"'
capture noisily local R : list sizeof abcdefghijabcdefghijabcdefghijabc
display _rc `" [`R']"'
local A abcd
forvalues i = 1/15 {
  local A `A' `A'
}
local B efgh
forvalues i = 1/9 {
  local B `B' `B'
}
local R : list sizeof B
display `"[`R']"'
capture noisily local R : list A | B
display _rc `" [`R']"'
local B : list uniq B
local R : list A | B
local n : list sizeof R
display `"[`n']"'
local R : list A & B
display `"[`R']"'
local R : list sizeof A
display `"[`R']"'
