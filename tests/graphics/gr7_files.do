* old graph files: graph7 using checks every header before drawing, redraws version-8 and hand-built version-1 files (both byte orders) in their cells, refuses damaged files as corrupt without reading past them; _asis saves the current graph's stream and replays it
set graphics off
global seen 0
capture noisily _asis save f
display "no graph: " _rc
program define drawn
  file open tr using trace.txt, read text
  local n 0
  file read tr line
  while r(eof) == 0 {
    local ++n
    if `n' > $seen & substr(`"`line'"', 1, 7) != "setting" {
      display `"`line'"'
    }
    file read tr line
  }
  file close tr
  global seen `n'
end
* head NAME B1 B2 B3 B4: a file of four bytes
program define head
  file open h using `1', write binary replace
  file write h %1bu (`2') %1bu (`3') %1bu (`4') %1bu (`5')
  file close h
end
* v1 NAME ORDER [DAMAGE]: extents 1000 by 2000, pen 3, a line, a text, a box, a pie slice, the end
program define v1
  args name order damage
  file open h using `name'.gph, write binary replace
  if `order' != 2 {
    file set h byteorder hilo
  }
  local sh = cond("`damage'" == "extents", 0, 1000)
  file write h %1bu (129) %1bu (132) %1bu (1) %1bu (`order')
  file write h %1bu (0) %2bs (`sh') %2bs (2000)
  file write h %1bu (112) %1bu (3)
  file write h %1bu (48) %2bs (0) %2bs (0) %2bs (1000) %2bs (2000) %1bu (0)
  if "`damage'" == "opcode" {
    file write h %1bu (7)
  }
  local n = cond("`damage'" == "text", 2, 3)
  file write h %1bu (64) %2bs (500) %2bs (1000) %1bu (0) %1bu (255) %1bu (`n') %1bu (104) %1bu (105)
  if `n' == 3 {
    file write h %1bu (0)
  }
  file write h %1bu (96) %2bs (100) %2bs (100) %2bs (200) %2bs (300) %1bu (2)
  file write h %1bu (104) %2bs (500) %2bs (1000) %2bs (100) %2bs (0) %2bs (16383) %1bu (1)
  if "`damage'" != "cut" {
    file write h %1bu (15)
  }
  file close h
end
* later NAME VERSION [DAMAGE]: a page of 32000 by 16000 (6 by 3 inches), a line, the end
program define later
  args name version damage
  file open h using `name'.gph, write binary replace
  local sw = cond("`damage'" == "extents", 0, 32000)
  local xs = cond("`damage'" == "size", 0, 6)
  file write h %1bu (129) %1bu (132) %1bu (`version') %1bu (2)
  file write h %1bu (0) %2bs (`sw') %2bs (16000) %8z (`xs') %8z (3) %1bu (0) %1bu (0) %1bu (0)
  if "`damage'" == "dash" {
    file write h %1bu (148) %1bu (20) %2bs (23)
    forvalues i = 0/23 {
      file write h %4bs (100)
    }
  }
  if "`damage'" == "text" {
    file write h %1bu (150) %2bs (10) %2bs (10) %2bs (0)
  }
  file write h %1bu (48) %2bs (0) %2bs (0) %2bs (32000) %2bs (16000)
  if "`damage'" != "cut" {
    file write h %1bu (15)
  }
  file close h
end
* headers: checked for every file before anything is drawn
later good 8
head noth.gph 128 132 8 2
head short.gph 129 132 8 2
file open h using tiny.gph, write binary replace
file write h %1bu (129) %1bu (132)
file close h
foreach v in 0 5 6 7 9 40 65 {
  head v`v'.gph 129 132 `v' 2
  capture noisily graph7 using good v`v'
  display "version `v': " _rc
}
foreach f in noth tiny nosuch {
  capture noisily graph7 using good `f'
  display "`f': " _rc
}
capture noisily graph7 using
display _rc
capture noisily graph7 using good, margin(51)
display _rc
drawn
* two version-8 files saved by gph: each in its cell, a quarter of it left on each side with margin(50); saving() writes version 8
program define saved
  version 7
  gph open, saving(s8)
  gph line 0 0 23063 32000
  gph text 1000 16000 0 -1 hi
  gph close
end
saved
drawn
graph7 using s8 s8, margin(50) saving(both)
drawn
file open h using both.gph, read binary
file read h %1bu a %1bu b %1bu v %1bu o
file close h
display a " " b " " v " " o
* a version-1 file: lines, text, box and pie converted from its extents; the same records from byte order 1
v1 one 2
v1 big 1
graph7 using one
drawn
graph7 using big
drawn
* damaged files: corrupt, the page closed, the saving() file gone
foreach d in cut opcode text extents {
  v1 bad 2 `d'
  capture noisily graph7 using bad, saving(out, replace)
  display "version 1 `d': " _rc
  capture confirm file out.gph
  display "saving file: " _rc
}
foreach d in cut extents dash text {
  later bad 8 `d'
  capture noisily graph7 using bad
  display "version 8 `d': " _rc
}
drawn
* _asis
foreach c in "frob" "" "Use f" {
  capture noisily _asis `c'
  display "`c': " _rc
}
gdi init 6 4 255 255 255
gdi line 0 0 1 1
gdi text .5 .5 hello
gdi end
drawn
_asis save f
capture noisily _asis save f
display "again: " _rc
_asis save f, replace
file open h using f.gph, read binary
file read h %1bu a %1bu b %1bu v %1bu o
file seek h eof
file seek h query
local end = r(loc)
file seek h `=`end' - 2'
file read h %1bu y %1bu z
file close h
display a " " b " " v " " o ", ends " y " " z
capture noisily _asis use f, x
display _rc
_asis use f
drawn
_asis save g
checksum f.gph
local f = r(checksum)
checksum g.gph
display "same stream: " (`f' == r(checksum))
capture noisily _asis use s8
display "version 8: " _rc
capture noisily graph7 using f
display "as-is: " _rc
foreach v in 40 65 {
  capture noisily _asis use v`v'
  display "version `v': " _rc
}
foreach d in cut dash text extents size {
  later bad 33 `d'
  capture noisily _asis use bad
  display "as-is `d': " _rc
}
drawn
