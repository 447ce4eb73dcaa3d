* translate with no Graph window: each Graph-window translator says so before anything about its output, with replace or without, whether the output is there or not (no note line first, an output that was there keeps its bytes, none is made); a graph file to the printer fails opening the printer's empty name, as the text translators do
program define try
  display as text "`0'"
  capture noisily `0'
  display "r(" _rc ");"
end
file open k using keep.txt, write
file write k "old bytes" _n "second line"
file close k
foreach t in Graph2ps Graph2eps Graph2wmf Graph2emf Graph2prn Graph2png Graph2tif {
  copy keep.txt p_`t'.out
  copy keep.txt pr_`t'.out
  try translate @Graph p_`t'.out, translator(`t')
  try translate @Graph pr_`t'.out, translator(`t') replace
  try translate @Graph a_`t'.out, translator(`t')
  try translate @Graph ar_`t'.out, translator(`t') replace
}
file open q using q.qtag, write
file write q "{txt}hello" _n
file close q
set obs 3
generate y = _n
generate x = _n * 2
graph7 y x, saving(g)
foreach t in gph2ps gph2eps {
  try translate g.gph __PRINT, translator(`t')
}
try translate q.qtag __PRINT, translator(txt2ps)
try translate q.qtag __PRINT, translator(qtag2txt)
