* type and cat: Qtag files laid out, help files in old-style layout unless qtag, plain text with starbang and showtabs, refused options, missing files
program define wr
  args name
  quietly file open h using "`name'", write replace
end
wr f.qtag
file write h "{title:A Qtag file}" _n "{bf:bold} and {cmd:regress}" _n "{hline 10}" _n
file close h
wr x.hlp
file write h "old ^hi^ and @regress@" _n
file close h
wr t.do
file write h "*! version 1.0" _n "display 1" _n "a" _tab "b" _tab "c" _n "*! second line" _n
file close h
type f.qtag
type x.hlp
type x.hlp, qtag
type t.do
type t.do, starbang
type t.do, asis showtabs
type t.do, asis
cat f.qtag
cat t.do, star
capture noisily type f.qtag, asis qtag
display _rc
capture noisily type t.do, qtag starbang
display _rc
capture noisily type nosuch.txt
display _rc
capture noisily type
display _rc
capture noisily type t.do if 1
display _rc
quietly type f.qtag
