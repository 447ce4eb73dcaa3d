* matrix eigenvalues: known cases, companion matrices with known roots and random matrices against R's eigen (tools/eigen_reference.R) as sets, names and the refusals
program define try
  capture noisily `0'
  display "r(" _rc ");"
end
* every eigenvalue of one pair of rows lies within tol * max |lambda| of one of the other's
program define sameset
  args r1 c1 r2 c2 tol
  local n = colsof(`r1')
  local big 0
  forvalues j = 1/`n' {
    local big = max(`big', sqrt(el(`r2', 1, `j')^2 + el(`c2', 1, `j')^2))
  }
  forvalues pass = 1/2 {
    forvalues j = 1/`n' {
      local best .
      forvalues k = 1/`n' {
        local d = sqrt((el(`r1', 1, `j') - el(`r2', 1, `k'))^2 + (el(`c1', 1, `j') - el(`c2', 1, `k'))^2)
        local best = min(`best', `d')
      }
      if `best' > `tol' * `big' {
        display "eigenvalue `j' is off by `best'"
        exit 9
      }
    }
    local t `r1'
    local r1 `r2'
    local r2 `t'
    local t `c1'
    local c1 `c2'
    local c2 `t'
  }
  display "the `n' eigenvalues match"
end
quietly do eigenvalues.values.txt
forvalues k = 1/4 {
  matrix eigenvalues re im = A`k'
  sameset re im ER`k' EI`k' 1e-12
}
* the rotation, a 1 x 1 matrix, a symmetric matrix in dgeev's order; names
matrix A = (0, -1 \ 1, 0)
matrix eigenvalues re im = A
matrix list re
matrix list im
matrix C = (-2.5)
matrix eigenvalues re im = C
display el(re, 1, 1) " " el(im, 1, 1)
matrix B = (2, 1, 0 \ 1, 3, 1 \ 0, 1, 4)
matrix colnames B = a b c
matrix eigenvalues re im = B
matrix list re
matrix list im
* refusals leave no result and no work matrix
matrix drop _all
matrix B = (1, 2 \ 3, 4)
matrix D = (1, 2, 3 \ 4, 5, 6)
matrix M = (1, . \ 3, 4)
try matrix eigenvalues _b im = B
try matrix eigenvalues re int = B
try matrix eigenvalues re im = Z
try matrix eigenvalues re im = D
try matrix eigenvalues re im = M
try matrix eigenvalues re im B
try matrix eigenvalues re im = B extra
try matrix eigenvalues re
matrix dir
