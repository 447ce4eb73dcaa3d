* inv() and invsym(): singular and permutation matrices, Hilbert matrices against their exact inverses, random matrices
capture noisily matrix X = inv((1,2\0,0))
display _rc
capture noisily matrix X = inv((1,2\2,4))
display _rc
capture noisily matrix X = inv((1,2,3\4,5,6))
display _rc
capture noisily matrix X = inv((1,.\3,4))
display _rc
matrix P = (0,1,0,0\0,0,0,1\1,0,0,0\0,0,1,0)
matrix Pi = inv(P)
matrix Pt = P'
display mreldif(Pi, Pt)
matrix list Pi
* Hilbert matrices: error relative to the largest element of the exact inverse, scaled by the condition number
local conds 19.2814 524.0568 15513.74 476607.3 1.495106e7 4.753674e8 1.525758e10
forvalues n = 2/8 {
  local c : word `=`n'-1' of `conds'
  matrix H = J(`n',`n',0)
  matrix E = J(`n',`n',0)
  forvalues i = 1/`n' {
    forvalues j = 1/`n' {
      matrix H[`i',`j'] = 1/(`i'+`j'-1)
      matrix E[`i',`j'] = (-1)^(`i'+`j')*(`i'+`j'-1)*comb(`n'+`i'-1,`n'-`j')*comb(`n'+`j'-1,`n'-`i')*comb(`i'+`j'-2,`i'-1)^2
    }
  }
  matrix Hi = inv(H)
  matrix Hs = invsym(H)
  display `n' " " (mreldif(Hi,E) < 1e-15*`c') " " (mreldif(Hs,E) < 1e-15*`c')
}
set seed 12345
matrix I6 = I(6)
local worst 0
forvalues k = 1/20 {
  matrix A = matuniform(6,6)
  matrix B = A*inv(A)
  local worst = max(`worst', mreldif(B, I6))
}
display (`worst' < 1e-12)
matrix dir
