* set memory: units, relative changes, the 32-bit limit, permanently and data in memory
set mat 300
set mem 2m
set memory 500
set memory + 1m
set memory 2m, perm
set level 95, perm
set l 90
set li 100
set conren
set revwindow
set charset
set xptheme on, perm
set obs 3
set memory 2m
