* _exact_msa against tools/exact_enum.py, which enumerates every outcome vector in exact fractions: the same rows (sorted on the statistics), weights to 1e-12 relative, r(n) at the observed statistics, r(N), r(sy), r(yx) and the strata matrices exact
program compare
  args name covs
  * the statistics of both sides as sort keys rounded well below their spacing
  local keys
  foreach v of local covs {
    generate double k_`v' = round(`v', 1e-6)
    local keys `keys' k_`v'
  }
  sort `keys'
  drop `keys'
  save exact_got, replace
  insheet using exact_enum.`name'.res.csv, clear
  assert _N == scalar(`name'_rows)
  local keys
  foreach v of local covs {
    generate double k_`v' = round(r_`v', 1e-6)
    local keys `keys' k_`v'
  }
  sort `keys'
  _merge using exact_got
  assert _merge == 3
  foreach v of local covs {
    assert abs(`v' - r_`v') <= 1e-12 * max(1, abs(r_`v'))
  }
  assert abs(wt - r_w) <= 1e-12 * r_w
end
set type double
run exact_enum.ref
* case a
drop _all
insheet using exact_enum.a.csv
_exact_msa y x1, f(wt) nolog
assert abs(r(n) - scalar(a_n)) <= 1e-12 * scalar(a_n)
assert r(N) == scalar(a_N) & r(sy) == scalar(a_sy)
assert mreldif(r(yx), a_yx) == 0
display "`: rownames r(yx)' | `: colnames r(yx)'"
capture matrix list r(gsy)
display _rc
quietly summarize wt
display r(N), r(sum)
assert abs(r(sum) - scalar(a_sum)) <= 1e-12 * scalar(a_sum)
compare a "x1"
* case b
drop _all
insheet using exact_enum.b.csv
_exact_msa y x1 x2 [fw=w], f(wt) condcons nolog
assert abs(r(n) - scalar(b_n)) <= 1e-12 * scalar(b_n)
assert r(N) == scalar(b_N) & r(sy) == scalar(b_sy)
assert mreldif(r(yx), b_yx) == 0
display "`: rownames r(yx)' | `: colnames r(yx)'"
capture matrix list r(gsy)
display _rc
quietly summarize wt
display r(N), r(sum)
assert abs(r(sum) - scalar(b_sum)) <= 1e-12 * scalar(b_sum)
compare b "x1 x2"
* case c
drop _all
insheet using exact_enum.c.csv
_exact_msa y x1 x2 [fw=w], f(wt) group(g) condvars(x1) nolog
assert abs(r(n) - scalar(c_n)) <= 1e-12 * scalar(c_n)
assert r(N) == scalar(c_N) & r(sy) == scalar(c_sy)
assert mreldif(r(yx), c_yx) == 0
display "`: rownames r(yx)' | `: colnames r(yx)'"
assert mreldif(r(gsy), c_gsy) == 0 & mreldif(r(gn), c_gn) == 0
display "`: rownames r(gsy)' | `: colnames r(gsy)' | `: colnames r(gn)'"
quietly summarize wt
display r(N), r(sum)
assert abs(r(sum) - scalar(c_sum)) <= 1e-12 * scalar(c_sum)
compare c "x1 x2"
* case d
drop _all
insheet using exact_enum.d.csv
_exact_msa y x1 x2 x3 x4, f(wt) group(g) condvars(x1 x2 x3) nolog
assert abs(r(n) - scalar(d_n)) <= 1e-12 * scalar(d_n)
assert r(N) == scalar(d_N) & r(sy) == scalar(d_sy)
assert mreldif(r(yx), d_yx) == 0
display "`: rownames r(yx)' | `: colnames r(yx)'"
assert mreldif(r(gsy), d_gsy) == 0 & mreldif(r(gn), d_gn) == 0
display "`: rownames r(gsy)' | `: colnames r(gsy)' | `: colnames r(gn)'"
quietly summarize wt
display r(N), r(sum)
assert abs(r(sum) - scalar(d_sum)) <= 1e-12 * scalar(d_sum)
compare d "x1 x2 x3 x4"
* case e
drop _all
insheet using exact_enum.e.csv
_exact_msa y x1 x2, f(wt) poisson condcons exposure(e) nolog
assert abs(r(n) - scalar(e_n)) <= 1e-12 * scalar(e_n)
assert r(N) == scalar(e_N) & r(sy) == scalar(e_sy)
assert mreldif(r(yx), e_yx) == 0
display "`: rownames r(yx)' | `: colnames r(yx)'"
capture matrix list r(gsy)
display _rc
quietly summarize wt
display r(N), r(sum)
assert abs(r(sum) - scalar(e_sum)) <= 1e-12 * scalar(e_sum)
compare e "x1 x2"
