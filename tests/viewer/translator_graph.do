* graph translators' settings: translator query/set/reset of the PostScript, EPS, printer and metafile records, and translate options that apply to one run only and never change the stored settings
program define try
  capture noisily `0'
  display "r(" _rc ");"
end
gdi init 6 4 255 255 255
gdi pen = 2
gdi line 0 0 1 1
gdi symbol = circle
gdi point 2 2
gdi text 2 3 Hello
gdi end
* the stored defaults of each family, and their r() results
translator query gph2ps
return list
translator query Graph2eps
translator query gph2prn
translator query Graph2wmf
* plain outputs with the defaults
translate @Graph plain.ps
translate @Graph plain.wmf
translate @Graph plain.prn, translator(Graph2prn)
* a metafile after a print starts at the page's origin, not at the printer's margins
translate @Graph after.wmf
* options for one run: the stored settings read the same afterwards
translator query gph2ps
local before `"`r(lmargin)' `r(orientation)' `r(scheme)' `r(xsize)' `r(usegphsize)'"'
translate @Graph opt.ps, lmargin(2) orientation(landscape) pen2_color(255 0 0) pen2_thick(3) symmag_all(150)
translate @Graph opt.wmf, xsize(3) resx(600) scheme(blackbg)
translate @Graph opt.prn, translator(Graph2prn) tmargin(2) pen2_color(0 0 255)
translate translator_graph.gph optf.eps, cmyk(on) orient(l)
translator query gph2ps
display `"`before'"'
display `"`r(lmargin)' `r(orientation)' `r(scheme)' `r(xsize)' `r(usegphsize)'"'
translator query gph2eps
translator query gph2prn
translator query gph2wmf
* the same settings stored give the same files as the options did (the printed page is placed by the PostScript settings, so it comes first)
translator set gph2prn tmargin 2
translate @Graph set.prn, translator(Graph2prn) pen2_color(0 0 255)
translator set gph2ps lmargin 2
translator set gph2ps orientation landscape
translator set Graph2wmf xsize 3
translator set Graph2wmf usegphs off
translator set gph2wmf resx 600
translator set gph2wmf scheme blackbg
translator set Graph2eps cmyk on
translator set Graph2eps orient landscape
translate @Graph set.ps, pen2_color(255 0 0) pen2_thick(3) symmag_all(150)
translate @Graph set.wmf
translate translator_graph.gph setf.eps
translator set gph2eps preview on
translate translator_graph.gph prev.eps
translate translator_graph.gph noprev.eps, preview(off)
* settings refused: nothing changes
try translator set gph2ps pagewidth 9
try translator set gph2ps pagesize huge
try translator set gph2ps fontface Times
try translator set gph2ps xsize 0.1
try translator set gph2ps mag big
try translator set gph2ps scheme color
try translator set gph2prn cmyk on
try translator set gph2wmf preview on
try translator set gph2ps resx 600
try translator set gph2eps pagesize a4
try translator set gph2ps nosuch 1
try translator set gph2ps usegph off
try translator set gph2ps orientation sideways
try translator set gph2ps lmargin 2 3
try translator set gph2ps
* custom pages, font faces kept to 47 characters, the symbol and pen settings are options only
translator set gph2ps pagesize custom
translator set gph2ps pagew 9
translator set gph2ps pageh 12.5
translator set gph2ps pagesize a4
translator set gph2ps fontface "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"
translator set gph2ps mag 150
translator set gph2ps scheme custom2
try translator set gph2ps symmag_all 150
try translator set gph2ps pen1_color 1 2 3
translator query gph2ps
* the options refused: the first failing one ends the command, no file
try translate @Graph bad1.ps, pen1_color(1 2)
try translate @Graph bad2.ps, pen1_color(1 2 3 4)
try translate @Graph bad3.ps, pen1_color(300 0 0)
try translate @Graph bad4.ps, background_color(a b c)
try translate @Graph bad5.ps, pen9_thick(12)
try translate @Graph bad6.ps, mag(x)
try translate @Graph bad7.ps, xsize(abc)
try translate @Graph bad8.ps, xsize(30)
try translate @Graph bad9.ps, orientation(sideways)
try translate @Graph bad10.ps, cmyk(maybe)
try translate @Graph bad11.ps, scheme(color)
try translate @Graph bad12.ps, symmag_O(big)
try translate @Graph bad13.ps, resx(600)
try translate @Graph bad14.ps, pagesize(huge)
try translate @Graph bad15.eps, pagesize(a4)
try translate @Graph bad16.eps, lmargin(1)
try translate @Graph bad17.wmf, cmyk(on)
try translate @Graph bad18.wmf, lmargin(1)
try translate @Graph bad19.prn, translator(Graph2prn) fontface(Times)
try translate @Graph bad20.prn, translator(Graph2prn) preview(on)
* reset: each family back to its defaults
translator reset gph2ps
translator reset Graph2eps
translator reset gph2prn
translator reset Graph2emf
translator query gph2ps
translator query gph2eps
translator query Graph2prn
translator query gph2emf
translate @Graph reset.ps
