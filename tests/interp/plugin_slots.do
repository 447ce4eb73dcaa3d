* the plug-in slots for macros, scalars, matrices, matsize and formats give the caller's store and the stated codes
program store, plugin
* slot 10 defines a local of the running level; bad names give 198 silently
plugin call store, macro _m hi
display "`m'"
plugin call store, macro G global
display "$G"
capture noisily plugin call store, macro 1bad x
display _rc
plugin call store, getmacro _m
plugin call store, getmacro nosuch
plugin call store, macro _m ""
display "[`m']"
* scalars: 111 absent, 109 string, and the values put
capture noisily plugin call store, scalar nosuch
display _rc
scalar str = "text"
capture noisily plugin call store, scalar str
display _rc
plugin call store, putscalar y 2.5
display scalar(y)
plugin call store, setscalar z 0.25
plugin call store, scalar z
capture noisily plugin call store, putscalar 1y 2
display _rc
* matrices: a block of 1..9 stored, read, written; the checks of each slot
plugin call store, matrix A 0 1 1 2
plugin call store, matinfo A
plugin call store, matget A 2 2
capture noisily plugin call store, matget A 3 1
display _rc
capture noisily plugin call store, matget A 1 3
display _rc
capture noisily plugin call store, matget nosuch 1 1
display _rc
plugin call store, matput A 1 1 10
plugin call store, matinfo A
plugin call store, copyout A 3
capture noisily plugin call store, copyout A 1
display _rc
plugin call store, el0 A 1 0
plugin call store, rawput A 2 2 60
plugin call store, rawget A 2 2
plugin call store, symmatrix S
plugin call store, matinfo S
plugin call store, copyout S 2
plugin call store, matinfo nosuch
capture noisily plugin call store, badkind K
display _rc
* a reversed block is refused before anything is made
capture noisily plugin call store, matrix R 2 1 0 0
display _rc
capture noisily plugin call store, matrix R 0 0 2 0
display _rc
plugin call store, matinfo R
* a scalar of the name goes with the matrix made
scalar A2 = 5
plugin call store, matrix A2 0 0 0 0
capture noisily scalar list A2
display _rc
* slot 18 follows matsize; slot 7 formats
plugin call store, matsize
set matsize 300
plugin call store, matsize
plugin call store, format "%9.2f" 3.14159
plugin call store, format "%-6.0g" 12
