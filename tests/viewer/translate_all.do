* translate reaches a converter with every translator, from a file and from its window, to a file and to the printer: window translators read their window whatever the input names, the Viewer translators say "Viewer not open" when there is none (as in batch mode), the text and PostScript writers, the graph ones too, fail on the empty name of the printer as the file layer does, and a file translator refuses a window
program define try
  display as text "`0'"
  capture noisily `0'
  display "r(" _rc ");"
end
file open q using q.qtag, write
file write q "{txt}hello {c TLC}{hline 3}{c TRC}" _n
file close q
set obs 3
generate y = _n
generate x = _n * 2
graph7 y x, saving(g)
display "{c TLC}{hline 5}{c TRC}"
foreach t in qtag2txt qtag2log qtag2ps log2ps txt2ps gph2ps gph2eps Viewer2txt Results2txt Viewer2ps Results2ps Graph2png Graph2tif Graph2ps Graph2eps qtag2prn log2prn txt2prn gph2prn Viewer2prn Results2prn Graph2prn gph2wmf Graph2wmf Graph2emf gph2emf {
  local in q.qtag
  if substr("`t'", 1, 3) == "gph" local in g.gph
  local win @Results
  if substr("`t'", 1, 6) == "Viewer" local win @Viewer
  if substr("`t'", 1, 5) == "Graph" local win @Graph
  try translate `in' f_`t'.out, translator(`t')
  try translate `in' __PRINT, translator(`t')
  try translate `win' w_`t'.out, translator(`t')
  try translate `win' __PRINT, translator(`t')
}
* a window kind given in part still reads the translator's window
try translate @Res r_part.out, translator(Results2txt)
* a kind that begins a file translator's name is no window
try translate @q q_part.out, translator(qtag2txt)
* the input of a window translator is opened first, the window looked for next
try translate nosuch.qtag n.out, translator(Viewer2txt)
