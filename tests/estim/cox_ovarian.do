* cox on data without shared failure times (ovarian of the survival package): every ties method gives the coxph fit, the title says no ties, and the display options
drop _all
set type double
insheet using cox_ovarian.csv
run cox_ovarian.ref
cox t age ecog, dead(d) tolerance(1e-10)
assert mreldif(e(b), r_b) < 1e-8
assert mreldif(e(V), r_V) < 1e-8
assert reldif(e(ll), r_ll) < 1e-10
display "`e(ties)' `e(method)'"
foreach m in efron exactp exactm {
  quietly cox t age ecog, dead(d) tolerance(1e-10) `m'
  assert mreldif(e(b), r_b) < 1e-8
  assert reldif(e(ll), r_ll) < 1e-10
  display "`e(ties)' `e(method)'"
}
cox, hr
cox, hr nocoef
cox, noheader
cox t age ecog, dead(d) tolerance(1e-10) strata(rx) refine
assert mreldif(e(b), r_bs) < 1e-8
assert reldif(e(ll), r_lls) < 1e-10
cox, noheader hr
quietly cox
* a stratum line longer than the room before column 78 starts at the margin
generate byte a_rather_long_stratum_name_one = rx
generate byte a_rather_long_stratum_name_two = rx
generate byte a_rather_long_stratum_name_three = rx
cox t age ecog, dead(d) strata(a_rather_long_stratum_name_one a_rather_long_stratum_name_two a_rather_long_stratum_name_three) nolog noheader
