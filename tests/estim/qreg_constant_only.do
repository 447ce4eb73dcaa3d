* _qreg with the constant alone on more observations than one poll block: the ratio test forms no pointer into the empty regressor columns past the first block, weighted and not
set obs 700
set seed 7
generate y = floor(uniform() * 9) + mod(_n, 3)
generate w = 1 + mod(_n, 4)
foreach q in .5 .01 .9 {
  quietly _qreg y, quantile(`q')
  display "q `q' N " r(N) " b " %21x _b[_cons] " sum_adev " %21x r(sum_adev)
  quietly _qreg y [aw=w], quantile(`q')
  display "q `q' aw N " r(N) " b " %21x _b[_cons] " sum_adev " %21x r(sum_adev)
}
quietly summarize y, detail
display "median " r(p50)
