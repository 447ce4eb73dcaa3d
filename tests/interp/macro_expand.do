* macro references are expanded before each line runs, and what is stored shows through macro list
global b hi
global a "\$b"
macro list a
global z "$1 $ ${}end"
global y "\$x \`x'"
local x "a b"
global w "[`x' `x y']"
local n 2
local v2 deep
global q "`v`n''"
local 1 a
local 2 b c
local 4 d
global p "`*'"
local m "\`n'"
global mv "`macval(m)' `m'"
local i 3
local a `++i'
local b `i++'
global inc "`a' `b' `i'"
global e "[`++u']"
macro list z y w q p mv inc e
global g 0123456789
global x "\$x"
$x
