* gph: the page opened and closed, each subcommand's own code without a message, a failing subcommand closing the page, variable drawing results, the saving file and the program check
program define try
  version 7
  capture noisily `0'
  display "r(" _rc ");"
end
program define codes
  version 7
  capture noisily gph line 0 0 100 100
  display "no page: " _rc
  foreach c in "clear 100 100 50 200" "pen 10" "text 40000 5 0 0 a" "line 0 0 32001 0" "vline y" "vpoly y x z" "vseg a b c" "vtext a b" "box 10 10 20 20 5" "point 1 1 100 8" "vpoint y" "arc 100 100 50 0 40000" "arc 100 100 50 20000 10000" "font 0 40000" "frob" "open" {
    gph open
    capture noisily gph `c'
    local rc = _rc
    capture noisily gph line 0 0 1 1
    display "`c': " `rc' ", then " _rc
  }
end
program define vars
  version 7
  gph open
  gph vpoint y x
  display r(nobs1) " " r(nobs2) " " r(N) " " _result(1) " " _result(2) " " _result(3)
  gph vpoint y x in 2/4
  display r(nobs1) " " r(nobs2) " " r(N)
  gph vline y x if y != 30
  display r(nobs1) " " r(nobs2) " " r(N)
  gph vseg y x y x
  display r(N)
  gph vtext y x s
  display r(N)
  gph vpoly y x y x y x
  display r(N)
  gph vpoint y x, symbol(3) size(200)
  gph vpoint y x y
  gph vpoint y x y x
  try gph vpoint y x, frob(1)
  try gph close
end
program define saving
  version 7
  capture erase g.gph
  version 7
  gph open, saving(g)
  gph line 0 0 100 100
  gph close
  capture noisily gph open, saving(g)
  display _rc
  gph open, saving(g, replace)
  gph box 100 100 200 200 4
  gph close
  try gph open, xsize(.49)
  try gph open, ysize(20.5)
  try gph open, frob
  gph open
  capture noisily gph open
  display "open twice: " _rc
end
program define leftopen
  version 7
  gph open
  gph text 100 100 0 -1 left open
end
set graphics off
drop _all
input y x str4 s
10 100 "a"
0 200 "b"
30 300 "c"
40 400 "d"
50 500 "e"
end
codes
vars
saving
leftopen
* the program that opened the page closed it on its way out
program define after
  version 7
  try gph line 0 0 1 1
end
after
* outside a program gph open is refused with the message of 198; from version 8 on gph is no command
version 7
capture noisily gph open
display _rc
version 8
capture noisily gph open
display _rc
* the saving file: a version-8 graph file, its header first, the end record last
file open fh using g.gph, read binary
file read fh %1bu a
file read fh %1bu b
file read fh %1bu c
file read fh %1bu d
display a " " b " " c " " d
file seek fh eof
file seek fh query
local n = r(loc)
file seek fh `=`n'-1'
file read fh %1bu e
display e
file close fh
