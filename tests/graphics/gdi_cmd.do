* the gdi command: init and end records, argument checks and refusals, registers, queries, natural scales and the end of the graph at discard; the recording device's trace is shown at the end
program define try
  capture noisily `0'
  display "r(" _rc ");"
end
set graphics off
* no current graph
display "`gdi(xbeta)' `gdi(newjitterseed)' `gdi(topwindow)'"
display c(jitterseed)
display c(jitterseed)
display "[`_gedi(pref)'] [`_gedi(pref x y)'] [`_gedi(mode)'] [`_gedi(dragging)'] [`_gedi(browser nameof x)'] [`_gedi(other)'] [`gdi(nosuch)'] [`gdi(topwindow)']"
try gdi moveto 1 1
try gdi resetregs
try gdi record = no
try gdi frob
try gdi init 25 4 0 0 0
try gdi init 6 4 255 255 255, frob
* a graph, its registers reset twice
gdi init 6 4 255 255 255
display "`gdi(xmetric)' `gdi(ymetric)' `gdi(xsize)' `gdi(ysize)' `gdi(record)' `gdi(maybedraw)'"
gdi resetregs
* arguments
try gdi moveto . 100
try gdi text 5 . hello
try gdi rectangle 10 10 10 50
try gdi linedash =
try gdi linedash = 100 50
try gdi linedash = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19
try gdi linedash = 1 .
try gdi textangle = 45
try gdi textangle = 400
try gdi pen = 10
try gdi pen 3
try gdi symbol = x
try gdi symbol = sq
try gdi symbol = s
try gdi shadepattern = pattern10
try gdi shadepattern = pattern
try gdi texthalign = center
try gdi textvalign = middle extra
try gdi scatterline_connect_type = Direct
try gdi scatterline_connect_type = ascending
try gdi linergb = 1 2 300
try gdi linergb = 1 2 3 4
try gdi shadelevel = 101
try gdi sleep 0
try gdi sleep 2.4
try gdi textfont = Helvetica
try gdi xbounds = 1 2 3
* transforms
gdi xbeta = 2
gdi xalpha = 100
gdi point 10 0
gdi xbeta = 2
gdi xtransform = ln
display "`gdi(xtransform)'"
gdi point 0 0
gdi xtransform = linear
gdi xbounds = 10 0
display "`gdi(xreverse)' `gdi(yreverse)'"
gdi rmoveto 5 5
gdi gm_rlineto 3 4
gdi pieslice 1 1 2 0 90
gdi polyend
gdi polybegin
gdi polybegin
gdi polyend
gdi cpoint
gdi ctext centred
gdi text 1 2 a{c -}b
gdi record = no
display "`gdi(record)'"
gdi point 1 1
gdi record = yes
gdi maybedraw = no
gdi point 2 2
gdi maybedraw = yes
* saturation: defined and clamped
try gdi point 1e300 0
try gdi symbolsize = 1e30
try gdi jitterseed = 1e300
display "`gdi(jitterseed)'"
gdi end
display "`gdi(xbeta)'"
* natural scales
try gdi natscale 0 1 1
return list
try gdi natscale 0 100 5
return list
try gdi natscale 0 1 2 3
try _natscale 0 100 5
return list
try _natscale 3.2 97.5 5
return list
try _natscale 1960 2010 6
return list
try _natscale 5 5 5
return list
try _natscale . 7 5
return list
try _natscale 0 1 0
return list
try _natscale 0 1 20000
display r(n)
try _natscale 0 1 2 3
try _natscale 0 1 x
try _natscale 1000000000000000 1000000000000001 5
return list
try _natscale -1e307 1e307 5
return list
try _natscale -1e308 1e308 5
return list
try _natscale -1e308 8e307 5
try gdi natscale -1e308 8e307 5
return list
try _tsnatscale 1960 2010 6, yearly
return list
try _tsnatscale . . 5, y
return list
try _tsnatscale 0 40 5, m
return list
try _tsnatscale 1 2 5, monthly quarterly
try _tsnatscale 1 2 5
try _tsnatscale 1 2 5, w extra
try gdi tsnatscale 1 2 5
try gdi tsnatscale 0 1095 6, daily
return list
try _tsnatscale 0 20 6, d
return list
* discard ends a graph left open
gdi init 4 6 0 0 0, usepens
display "`gdi(xmetric)' `gdi(ymetric)'"
discard
display "`gdi(xbeta)'"
type trace.txt
