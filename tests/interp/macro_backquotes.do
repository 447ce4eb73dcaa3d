* Macro expansion stays linear in a line of many backquotes that close nothing, and still finds closers far from their openers
local q "\`"
forvalues i = 1/17 {
  local q `macval(q)'`macval(q)'
}
local b x`q'y
local n : length local b
display `n'
local z 7
local w `:display "`z'" _dup(300) "-" "`z'"'
local n : length local w
display `n' " " substr("`w'", 1, 3)
local v `q' `:display _dup(400) "+"' `z'
local n : length local v
display `n'
