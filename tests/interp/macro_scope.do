* scope of locals: each do-file has its own, include shares them, c_local reaches the caller
local c outer
global gl seen
do macro_scope.d/inner, nostop
macro list _set
include macro_scope.d/inc
macro list _k
do macro_scope.d/f.do a "b c" d
do macro_scope.d/args x y, nostop
do macro_scope.d/quoted "x, y"
