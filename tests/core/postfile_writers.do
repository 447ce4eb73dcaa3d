* Two writers on one postfile: while the first holds its file, a second writer is refused, in this session and in another one started meanwhile, and the file keeps every row of the first
postfile h a b using shared, replace every(1)
forvalues i = 1/1000 {
  post h (`i') (-`i')
}
capture noisily postfile g a b using shared, replace
display _rc
capture noisily postfile g a b using shared
display _rc
* the second session runs now, while h holds shared.dta
file open f using first.ready, write text
file close f
capture confirm file second.done
while _rc {
  sleep 20
  capture confirm file second.done
}
type second.log
forvalues i = 1001/2000 {
  post h (`i') (-`i')
}
postclose h
use shared, clear
display _N
assert a == _n & b == -_n
* once closed, the file may be written again
postfile g a b using shared, replace
post g (1) (2)
postclose g
use shared, clear
display _N
