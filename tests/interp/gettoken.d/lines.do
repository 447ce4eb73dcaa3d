local line a b c
gettoken first rest : line
global R "[`first'][`rest']"
macro list R
local s x y,z
gettoken first rest : s, parse(",")
global R "[`first'][`rest']"
macro list R
local s (p (q)) r
gettoken first rest : s, match(paren) bind
global R "[`first'][`rest'][`paren']"
macro list R
local s (p q
gettoken first rest : s, match(paren) bind
local s `""a b" c"'
gettoken first rest : s, quotes qed(q)
global R "[`first'][`rest'][`q']"
macro list R
gettoken (global) G (local) rest : s
macro list G _rest
gettoken a : s x
gettoken a : s, nosuch
gettoken (loc) a : s
tempname a b
macro list _a _b
tempvar v
macro list _v
