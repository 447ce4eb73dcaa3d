* a class reference in a macro that calls a member program expands to what the program gives with class exit, whatever lines the program runs while the line holding the reference is half expanded
global S_ADO "macro_class_refs.dir"
.o = .rv.new
display "[`.o.seven'] [`.o.txt']"
display "[`.o.joined'] [`.o.half'] [`.o.none'] [`.o.member'] [`.o.x']"
display "[`.o.nested']"
local refs "`.o.seven'`.o.txt'"
display "`refs' `.o.seven'"
local ok 0
forvalues i = 1/50 {
  if "[`.o.seven'] [`.o.txt'] [`.o.joined'] [`.o.half'] [`.o.none'] [`.o.member'] [`.o.nested']" == "[7] [hello there] [ab] [.5] [] [3] [<7 and hello there>]" local ++ok
}
display "`ok' of 50 passes"
