* unzipfile never reports a damaged archive as unpacked: an entry short of its size or CRC fails, its file goes, earlier entries stay
run variants.do
local whole 0
local refused 0
forvalues i = 1/$N {
  capture unzipfile v`i'.zip
  if _rc == 0 local ++whole
  else if _rc == 691 local ++refused
  else display "v`i'.zip: r(" _rc ")"
}
display "variants: $N"
display "unpacked whole: `whole'"
display "refused: `refused'"
program define clean
  foreach f in one two three {
    capture erase `f'.txt
  }
end
* the second entry's deflate data ends at half its size
capture noisily unzipfile ended.zip
display _rc
clean
* a stored entry whose data ends at half its size
capture noisily unzipfile cut.zip
display _rc
clean
* a declared size one more than the data, then a wrong CRC
capture noisily unzipfile long.zip
display _rc
clean
capture noisily unzipfile crc.zip
display _rc
clean
* over an old file, which stays as it was
file open h using two.txt, write text
file write h "old" _n
file close h
capture noisily unzipfile ended.zip, overwrite
display _rc
* the archive cut inside an entry has no directory left
capture noisily unzipfile trunc.zip
display _rc
