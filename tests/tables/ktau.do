* _ktau: Kendall's score and tie sums against a brute-force count (tools/ktau_reference.py), ties one ulp apart, R's tau-b rebuilt from the results, N() and the smallest cases
program define try
  capture noisily `0'
  display "r(" _rc ");"
end
program define same
  foreach r in score xt yt xt2 yt2 xt3 yt3 {
    if r(`r') != ref_`r' {
      display "`r': " r(`r') " against " ref_`r'
      exit 9
    }
  }
  display "all seven results equal the count"
end
quietly do ktau.a.txt
_ktau x y tx ty
same
local n0 = _N * (_N - 1) / 2
display "tau-b off R's by " %9.2e (r(score) / sqrt((`n0' - r(xt2) / 2) * (`n0' - r(yt2) / 2)) - ref_taub) / ref_taub
display abs(r(score) / sqrt((`n0' - r(xt2) / 2) * (`n0' - r(yt2) / 2)) - ref_taub) <= 1e-14 * abs(ref_taub)
quietly do ktau.b.txt
_ktau x y tx ty
same
return list
* two observations, one pair; N() before the range stores nothing; one observation
drop _all
input x y t
1 1 1
2 2 1
3 1 1
end
_ktau x y t t, N(2)
display r(score) " " r(xt) " " r(xt3)
_ktau x y t t in 3, N(2)
display r(score)
_ktau x y t t in 3
display r(score) " " r(xt2)
_ktau x y t t
display r(score)
try _ktau x y t
try _ktau x y t t if x > 1
