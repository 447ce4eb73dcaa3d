* the set and log extended macro functions: the listed settings as set reads them, more as its number, the old forms under version 6, the open log's full path, and the errors
foreach s in adosize beep graphics matsize tovicache maxiter more profiling rmsg textsize trace virtual linesize pagesize level type logtype dp tovifavor {
  local R : set `s'
  display "`s' [`R']"
}
local R : set seed
display ("`R'" == c(seed))
* after changes
set beep on
set more on
local R : set more
display "more on [`R']"
set more off
local R : set more
display "more off [`R']"
set more 5
local R : set more
display "more 5 [`R']"
set more off
set level 90.5
set type double
set dp comma
set logtype text
set tovifavor speed
set linesize 100
foreach s in beep level type dp logtype tovifavor linesize {
  local R : set `s'
  display "`s' [`R']"
}
set beep off
set level 95
set type float
set dp period
set logtype qtag
set tovifavor space
set linesize 79
* only the names of the list, whole, with nothing after them
foreach s in "linesize x" "nosuch" "lin" "Beep" "varabbrev" "seed 1" "display linesize" "log" "log linesize" {
  capture noisily local R : set `s'
  display "`s': " _rc
}
capture noisily local R : set
display _rc
* before version 7: display and log with linesize or pagesize
version 6: local R : set display linesize
display "[`R']"
version 6: local R : set log pagesize
display "[`R']"
foreach s in "display" "display other" "log" "display linesize 5" "log pagesize x" {
  capture noisily version 6: local R : set `s'
  display "`s': " _rc
}
* the log function before version 7: the unnamed log's file as the log keeps it, its full path, and whether it is on
version 6: local R : log
display "[`R']"
version 6: local R : log on
display "[`R']"
quietly log using mine, text
version 6: local R : log
display ("`R'" == c(pwd) + "/mine.log")
version 6: local R : log on
display "[`R']"
quietly log off
version 6: local R : log on
display "[`R']"
version 6: local R : log
display ("`R'" == c(pwd) + "/mine.log")
quietly log on
quietly log close
version 6: local R : log
display "[`R']"
foreach s in "off" "on extra" "On" {
  capture noisily version 6: local R : log `s'
  display "`s': " _rc
}
* from version 7 the log function is gone
capture noisily local R : log
display _rc
capture noisily local R : log on
display _rc
