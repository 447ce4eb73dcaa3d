local x "a" b
local x "abc
global _x 1
local ++i 2
global ++g
local ++i
local x "a" "b"
macro list _x
local x `"a"b"'
macro list _x
local x
macro list _x
local x 1
local x ""
macro list _x
local x 1
local x `""'
macro list _x
macro define _x 1
macro list _x
local n = 1+1
local s = "a" + "b"
global e "`=2*3'"
local f = 1/4
macro list _n _s e _f
local n = 1, a
local n = 1 if 1
local n = 1 in 0
local n = 1 in 1
local n = 1 +
local n = "a" -
global e = nosuch
macro list _n e
