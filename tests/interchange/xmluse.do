* xmluse: doctype detection and checks, sheets, cell ranges, cell types, first-row names, and the dataset document's values and faults
capture noisily xmluse xmluse.wb.xml
display _rc " " c(k) " " c(N)
xmluse xmluse.wb.xml, firstrow
_describe
list
local f : format when
display "`f'"
drop _all
xmluse xmluse.wb.xml, firstrow sheet(Sheet1) nocompress
_describe
list
drop _all
xmluse xmluse.wb.xml, firstrow datestring
list
drop _all
xmluse xmluse.wb.xml, sheet(Second) doctype(excel)
list
drop _all
capture noisily xmluse xmluse.wb.xml, sheet(nosuch)
display _rc " " c(k) " " c(N)
* cell ranges
xmluse xmluse.wb.xml, sheet(Sheet1) cells(B2:C4)
list
drop _all
xmluse xmluse.wb.xml, sheet(Sheet1) cells(B2:C4) firstrow
list
drop _all
xmluse xmluse.wb.xml, sheet(Sheet1) cells(A2:A9)
list
drop _all
foreach r in C1:B2 A0:B2 B2:A1 1:2 A1:XFE2 {
  capture noisily xmluse xmluse.wb.xml, sheet(Sheet1) cells(`r')
  display _rc " " c(k)
}
* numbers beyond the double range or at the missing values have no value
xmluse xmluse.huge.xml
list, noobs
count if missing(var1)
drop _all
* cells skipped by ss:Index, inconsistent columns
xmluse xmluse.gap.xml
_describe
list
drop _all
capture noisily xmluse xmluse.mixed.xml
display _rc " " c(k) " " c(N)
xmluse xmluse.mixed.xml, missing
list
drop _all
xmluse xmluse.mixed.xml, allstring
list
drop _all
capture noisily xmluse xmluse.noerc.xml
display _rc
capture noisily xmluse xmluse.in.xml, firstrow
display _rc " " c(k)
xmluse xmluse.short.xml
list
drop _all
* doctypes
capture noisily xmluse xmluse.wb.xml, doctype(foo)
display _rc
capture noisily xmluse nosuch, doctype(foo)
display _rc
capture noisily xmluse xmluse.wb.xml, doctype(dta)
display _rc " " c(k)
capture noisily xmluse xmluse.none.xml
display _rc
capture noisily xmluse nosuch
display _rc
capture noisily xmluse xmluse.both.xml
display _rc
drop _all
set obs 2
capture noisily xmluse xmluse.wb.xml
display _rc
xmluse xmluse.wb.xml, clear firstrow
display c(N)
drop _all
* the dataset document
label define yn 1 yes 0 no
xmluse xmluse.d1.xml, firstrow cells(A1:B2)
list
label list yn
display "`c(filename)'"
drop _all
foreach f in d245 dstring dnonobs dcut {
  capture noisily xmluse xmluse.`f'.xml
  display _rc " " c(k) " " c(N)
}
xmluse xmluse.dmore.xml
list
drop _all
gen old = 1
xmluse xmluse.dmore.xml
list
