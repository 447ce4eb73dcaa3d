* the macro commands: definitions, drops, listing, shifting, args and gettoken
local x "a" "b"
macro list _x
local x `"a"b"'
macro list _x
local x
macro define _y 1
macro list _y
global S_mine 1
macro drop S_*
macro list S_ADO
local 1 a
local 2 b
local 3 c
macro shift
macro list _1 _2
args first second third
macro list _first _second
local line a b c
gettoken first rest : line
global R "[`first'][`rest']"
local s (p (q)) r
gettoken first rest : s, match(paren) bind
global M "[`first'][`rest'][`paren']"
macro list R M
macro list R nosuch
