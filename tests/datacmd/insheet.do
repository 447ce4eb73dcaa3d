* insheet: separators, names lines, column types, quoted fields and refusals
insheet using p.csv
list
display "`:type name' `:type age'"
drop _all
insheet using p.csv, nonames
list
drop _all
* every column text: no names line
insheet using text.csv
list
drop _all
insheet using price.csv
display "`:variable label price'"
drop _all
insheet using price.csv, case
list
drop _all
insheet n a using p.csv
list
drop _all
insheet using q.csv
list
drop _all
insheet using cr.csv
list
drop _all
insheet using f.csv
display "`:type x'"
drop _all
insheet using f.csv, double
display "`:type x'"
drop _all
insheet using t.csv
display "`:type x' `:type y' `:type z' `:type w'"
list
drop _all
* 3 commas and 2 tabs, then 3 commas and 1 tab: commas
insheet using sep.csv
display c(k)
list a f
drop _all
capture noisily insheet using bad.csv
display _rc " " c(k)
insheet using semi.csv, delimiter(";")
list
drop _all
insheet using tab.txt
list
drop _all
insheet using lead.csv
list
drop _all
insheet using dup.csv
list
drop _all
capture noisily insheet using blank.csv
display _rc " " c(k)
capture noisily insheet a b c using p.csv
display _rc " " c(k)
capture noisily insheet a using p.csv
display _rc " " c(k)
capture noisily insheet using p.csv, tab comma
display _rc
capture noisily insheet using p.csv, tab delimiter(";")
display _rc
capture noisily insheet using p.csv, comma delimiter(";")
display _rc
capture noisily insheet using p.csv, nonames case
display _rc
capture noisily insheet int a b using p.csv
display _rc " " c(k)
capture noisily insheet using nosuch.csv
display _rc
insheet using p.csv
capture noisily insheet using p.csv
display _rc
sort name
capture noisily by name: insheet using p.csv, clear
display _rc " " _N
insheet using p.csv, clear
display _N
drop _all
insheet using ff.csv
list
