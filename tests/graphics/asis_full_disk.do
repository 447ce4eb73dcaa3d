* _asis save filling the disk keeps the old file, leaves no temporary
set graphics off
gdi init 6 4 255 255 255
forvalues i = 1/8000 {
  gdi line 0 0 1 `i'
}
gdi end
capture noisily _asis save small/f, replace
display _rc
