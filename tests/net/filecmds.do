* mkdir, rmdir, copy and cp: creation and removal failures (693), exact copies, an existing target kept (602), replace, append, both, a missing source, bad arguments
mkdir d
mkdir e, public
capture noisily mkdir d
display _rc
capture noisily mkdir /nosuch/d
display _rc
copy filecmds.do d/x.do
capture noisily rmdir d
display _rc
capture noisily rmdir e more
display _rc
rmdir e
capture noisily rmdir e
display _rc
tempname h
file open `h' using a.txt, write
file write `h' "first" _n
file close `h'
file open `h' using b.txt, write
file write `h' "second" _n
file close `h'
capture noisily copy a.txt b.txt
display _rc
type b.txt
copy a.txt b.txt, append
type b.txt
copy a.txt b.txt, replace
type b.txt
copy a.txt b.txt, replace append
type b.txt
cp a.txt c.txt
type c.txt
copy "a.txt" "with blank.txt"
type "with blank.txt"
capture noisily copy nosuch.txt z.txt
display _rc
local n499 ""
forvalues i = 1/49 {
  local n499 `n499'abcdefghij
}
local n499 `n499'abcdefghi
capture noisily mkdir `n499'
display _rc
capture noisily copy a.txt z.txt if 1
display _rc
capture noisily copy a.txt z.txt, bogus
display _rc
capture noisily cop a.txt z.txt
display _rc
