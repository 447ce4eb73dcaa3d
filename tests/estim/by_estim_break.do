* a Break amid a by-loop of fits: r(1), the finished groups' results stay
set obs 40
generate g = ceil(_n / 10)
generate x = mod(_n * 7, 11)
generate y = 2 + 0.5 * x + mod(_n * 13, 7) / 3
sort g
* Each group is fitted; in the third the program tells the Break to come
* and waits for it.
program define byfit, byable(recall)
  syntax [if]
  marksample touse
  if _byindex() == 3 {
    file open f using flag, write text replace
    file close f
    while 1 {
    }
  }
  _regress y x if `touse'
end
capture noisily by g: byfit
display _rc
display e(N) " " _b[x] " " _b[_cons]
generate byte s1 = e(sample)
count if s1
assert s1 == (g == 2)
quietly _regress y x if g == 2
display e(N) " " _b[x] " " _b[_cons]
