* translate of graphs: Graph2png and Graph2tif sizes with the window left alone, the graph file and window converters with their messages, the graph errors, a damaged graph file keeping the old output, and failed writes reported and given up
program define try
  capture noisily `0'
  display "r(" _rc ");"
end
* no graph yet
try translate @Graph none.wmf
try translate @Graph none.png
try translate @Graph none.ps, name(nosuch)
gdi init 6 4 255 255 255
gdi line 0 0 1 1
gdi rectangle 1 1 3 2
gdi text 2 2 Hello
gdi end
translate @Graph w800.png, width(800)
translate @Graph h400.png, hei(400)
translate @Graph own.png, width(0)
translate @Graph both.png, width(300) height(100) foo(bar) scheme(color)
translate @Graph w800.tif, wid(800)
translate @Graph own.tif
try translate @Graph __PRINT, translator(Graph2png) width(10)
try translate @Graph __PRINT, translator(Graph2tif)
try translate @Graph own.png, width(50)
try translate @Graph x.png, name(nosuch)
try translate @Graph /dev/full, translator(Graph2png) replace
try translate @Graph /dev/full, translator(Graph2tif) replace
* the window's own picture after the sized ones
translate @Graph own2.png
* graph files and the window to PostScript and EPS
translate @Graph win.ps
translate @Graph win.eps, preview(on)
translate v8.gph v8.ps
translate v8.gph v8.eps, translator(gph2eps)
try translate v8.gph v8.eps, translator(gph2eps) preview(maybe) replace
try translate v8.gph v8.eps, translator(gph2eps) scheme(color) replace
try translate v8.gph v8.eps, translator(gph2eps) pagesize(a4) replace
try translate @Graph /dev/full, translator(Graph2ps) replace
* a damaged file: the error of the graph reader, the old output kept
copy v8.ps keep.ps
try translate cut.gph keep.ps, translator(gph2ps) replace
try translate cut.gph lost.eps
try translate nosuch.gph n.ps
* metafiles
translate @Graph win.wmf
translate @Graph win.emf
translate v8.gph v8.wmf
translate v8.gph v8.emf, translator(gph2emf)
try translate v8.gph __PRINT, translator(gph2wmf)
try translate cut.gph lost.wmf
* printed to a file (the printer's PostScript), and with no printer queue
translate @Graph win.prn, translator(Graph2prn)
translate v8.gph v8.prn, translator(gph2prn)
try translate cut.gph lost.prn, translator(gph2prn)
try translate @Graph __PRINT
set graphics off
try translate v8.gph off.eps, translator(gph2eps) preview(on)
