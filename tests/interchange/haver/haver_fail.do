* failures of haver use leave an empty dataset with the value labels: data in memory, the library's statuses, no name for the time variable, too many names
set haverdll "libdlxtest.so"
label define yesno 0 no 1 yes
set obs 2
capture noisily haver use OK using status.txt
display _rc " " _N " " c(k)
haver use OK using status.txt, clear
list
capture noisily haver use OK using nosuch.txt, clear
display _rc " " _N " " c(k)
foreach s in S1 S2 S3 S9 {
  capture noisily haver use OK `s' using status.txt, clear
  display _rc " " _N " " c(k)
}
capture noisily haver use time t using names.txt
display _rc " " _N " " c(k)
label list yesno
local many
forvalues i = 1/2049 {
  local many `many' s`i'
}
capture noisily haver use `many' using db.txt
display _rc
capture noisily haver describe `many' using db.txt
display _rc
local many
forvalues i = 1/2048 {
  local many `many' s`i'
}
capture noisily haver describe `many' GDP using db.txt
display _rc
