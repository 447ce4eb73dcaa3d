* list and flist: table layout, widths, strings, summaries, constant box
use list.data.dta
list x
flist x
list s, string(10)
list s
list x, sum mean N
list x, N(x) mean(x)
list x s, sum(x) labvar(s)
list c, constant
list x c, constant
list x c, constant(c)
list x c z m g, fast linesize(40)
list x c z m g, fast linesize(40) table
flist z
list m, nodotz
list g
list g, nolabel
list longvariablename
list longvariablename, compress
list x, subvarname
list x c, divider
list x c, clean
list x g, sepby(g)
list x, separator(1)
list x, header(2)
list x, noheader
list x in 2/3 if x > 2
list x, noobs
list if x > 5
list in 1
version 7: list x, doublespace
use list.ts.dta, clear
list t L.y D.y
list t L.y, sum constant
