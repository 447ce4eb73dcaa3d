* grid's _shift_at moves the cells at or beyond a position by one, leaves missing and non-numeric bounds alone and refuses a bad position; null's new runs no program; set profiling on makes __profile of class null
global S_ADO "grid_null.dir"
.g = .grid.new
.g._shift_at .g _x 3
display "`.g.min_x' `.g.max_x'"
.g._shift_at .g _y 3
display "`.g.min_y' `.g.max_y'"
.g._shift_at .g _z 3
display "`.g.min_z'"
.g._shift_at .g _x .
display "`.g.min_x' `.g.max_x'"
.g._shift_at nosuch _x 1
.g._shift_at .g _abcdefghijklmnopqrstuvwxyz12345 1
display "`.g.max_x'"
capture noisily .g._shift_at .g _x abc
display _rc
capture noisily .g._shift_at .g _x
display _rc
.n = .null.new
display "`.n.classname'"
set profiling on
display "`.__profile.classname'"
set profiling off
