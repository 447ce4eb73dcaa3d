* a Break in matrix dissimilarity gives r(1), leaving D and no temporary matrix
set obs 199
forvalues j = 1/60 {
  generate v`j' = cond(mod(_n, 13) == `j', ., mod(_n * `j', 17) / 3)
}
replace v1 = mod(_n, 2)
matrix dissimilarity D = v1-v60, Gower
matrix D0 = D
program runs
  forvalues i = 1/100000 {
    matrix dissimilarity D = v1-v60, Gower
  }
end
capture noisily runs
display _rc
display mreldif(D, D0) " " rowsof(D) " " colsof(D)
local names : rownames D
display "`: word 199 of `names''"
matrix dir
display c(k)
