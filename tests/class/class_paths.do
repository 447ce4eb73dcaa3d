* class paths through _dmm: periods before and between names, indices that are expressions, an index of 0 and an index into a number, key and length, and file classwrite of a string member
class a { double x = 3 
string s = "hello"
array v = {10, 20, 30}
}
foreach p in .a.x a.x ..a..x {
  class _dmm `p'
  display "`p' " r(data) " " r(length) " " r(type)
}
class _dmm a.v[1+1]
display r(data)
capture noisily class _dmm a.v[0]
display _rc
capture noisily class _dmm a.x[1]
display _rc
class _dmm a.v
display r(type) " " r(length)
file open h using out.txt, write text replace
file classwrite h a.s
file close h
file open h using out.txt, read text
file read h line
display "`line'"
file close h
file open h using out.txt, write text replace
capture noisily file classwrite h nosuch
display _rc
file close h
