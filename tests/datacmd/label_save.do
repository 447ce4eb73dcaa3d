* label save: define lines with compound quotes and CR LF, backslashes before ` and $, refused without replace, read back by do
label define yn 0 no 1 yes
label define q 0 "back\`quote" 1 "dol\$lar"
label save yn q using l
capture noisily label save yn using l
display _rc
label save yn q using l, replace
label drop _all
do l
label list
