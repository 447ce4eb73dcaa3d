* graph files with one byte damaged: a sleep record of twelve days is not waited on by _asis use, graph7 using or translate (none draws in a window); a page whose size or extent is out of range is a read error; each file gives its return code at once
* damage SRC DST AT VALUE: DST.gph, a copy of SRC.gph with the byte at offset AT set to VALUE
program define damage
  args src dst at value
  file open i using `src'.gph, read binary
  file open o using `dst'.gph, write binary replace
  local k 0
  file read i %1bu b
  while r(eof) == 0 {
    if `k' == `at' {
      scalar b = `value'
    }
    file write o %1bu (b)
    local ++k
    file read i %1bu b
  }
  file close i
  file close o
end
* readers FILE READER: FILE.gph through READER (_asis use or graph7 using) and translate, with their return codes
program define readers
  args f r1 r2
  capture noisily `r1' `r2' `f'
  display "`r1' `r2': " _rc
  foreach t in eps wmf emf {
    capture noisily translate `f'.gph `f'.`t', translator(gph2`t')
    display "gph2`t': " _rc
  }
end
* an as-is graph and an old-style one (version 8), each with a sleep of 10 ms
gdi init 6 4 255 255 255
gdi sleep 10
gdi gm_linewidth = 2
gdi penchange
gdi line 0 0 1 1
gdi end
_asis save asis
program define old8
  version 7
  gph open, saving(old)
  gdi sleep 10
  gph line 0 0 23063 32000
  gph close
end
old8
* the top byte of the sleep's milliseconds: 10 becomes 1,056,964,618 (twelve days)
damage asis sleep 242 63
readers sleep _asis use
damage old oldsleep 303 63
readers oldsleep graph7 using
* the page record: xsize huge (top byte 127), xsize below 0, ysize not a number, page width below 0
damage asis xhuge 22 127
damage asis xneg 22 192
damage asis ynan 30 255
damage asis wneg 12 128
foreach f in xhuge xneg ynan wneg {
  readers `f' _asis use
}
