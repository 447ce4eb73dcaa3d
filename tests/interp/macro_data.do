* expressions in macro definitions read the data: the first observation, or the first of the range
use macro_data.dta
local a = x
local b = x in 2
local c = x in -1
global d "`=x'"
local e = x + 1 in 2/3
macro list _a _b _c d _e
exit = x + 4
global after ran
