* reassigned globals and locals list in the order a fresh definition gives them
global ga "one"
global gb "two"
global gc "three"
global ga "1"
macro list ga gb gc
global gb "a longer text that no longer fits the first block of this macro"
global gc ""
global gc "back"
global gb "2"
global ga "one"
macro dir
local la "x"
local lb "y"
local la "xx"
local lb "a text long enough to need a bigger block than before"
local la "x"
display "`la' `lb'"
macro dir
