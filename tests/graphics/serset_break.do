* a Break during serset create leaves no half-made serset; discard and exit delete every spill file
set memory 200m
set obs 1000000
generate double y = _n
generate double x = mod(_n, 977)
program createloop
  forvalues i = 1/1000 {
    serset create y x
    serset drop _all
  }
end
capture noisily createloop
display "create " _rc
serset
assert r(id) == -1 | (r(N) == _N & r(k) == 2)
serset drop _all
* released sersets live in spill files, which discard deletes
drop in 1001/l
serset create y x
serset create y
serset 0
local files : dir "tmp" files "NVJ*"
display `: word count `files''
discard
local files : dir "tmp" files "NVJ*"
display `: word count `files''
serset
display r(id)
* these are left for the exit to delete
serset create y x
serset create x
serset 0
local files : dir "tmp" files "NVJ*"
display `: word count `files''
