global b hi
global a "\$b"
$a
global x "\$x"
$x
local i 3
local a `++i'
local b `i++'
local z abc
global inc "[`a'][`b'][`i'][`++u'][`++z'][`z++']"
macro list inc _z
global g 0123456789
global g $g$g
global g $g$g
global g $g$g
global g $g$g
global g $g$g
global g $g$g
global g $g$g
global g $g$g
global g $g$g
global g $g$g
global g $g$g
global g $g$g
global g $g$g
global g $g$g
global k ran $g$g
macro list k
global k2 "`=1+' still runs"
macro list k2
