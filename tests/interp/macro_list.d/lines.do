global g hi
macro list g nosuch
macro list _all foo
macro foo
macro drop *
global S_mine 1
global mine 2
macro drop S_*
macro list S_ADO
macro list S_mine
macro list mine
global S_mine 1
local l 1
macro drop _all
macro list S_ADO S_mine
macro list g
macro list _l
local 1 a
local 2 b
local 3 c
macro shift
macro list _1 _2
macro list _3
local 1 a
local 2 b
local 3 c
macro shift 2
macro list _1
macro list _2
macro shift x
macro shift 1 2
