* fits under by with no if condition or weight mark each group from its own records: missing codes in any of one to nine variables, an empty group, a group of one
set obs 50
generate g = cond(_n <= 12, 1, cond(_n <= 24, 2, cond(_n <= 36, 3, cond(_n <= 39, 4, cond(_n == 40, 5, 6)))))
forvalues j = 1/9 {
  generate x`j' = mod(_n * (`j' + 6), 11) + `j' / 10
}
generate y = 1 + 0.3 * x1 - 0.2 * x5 + mod(_n * 13, 7) / 3
replace y = . in 2
replace x1 = .a in 14
replace x4 = .z in 15
replace x9 = . in 30
replace x2 = .b in 36
replace x7 = . in 5
replace y = . in 37/39
replace x3 = .c in 44
sort g
* Each list under by, then the last group's e(sample) and e(N) against the
* same fit over that group alone.
program define cmp
  args vars
  capture drop s1 s2
  by g: _regress `vars'
  generate byte s1 = e(sample)
  local N1 = e(N)
  matrix b1 = e(b)
  quietly _regress `vars' if g == 6
  generate byte s2 = e(sample)
  assert s1 == s2
  assert `N1' == e(N)
  matrix b2 = e(b)
  assert mreldif(b1, b2) == 0
  count if s1
end
cmp "y"
cmp "y x1"
cmp "y x1 x2 x4"
cmp "y x1 x2 x3 x4 x5 x7"
cmp "y x1 x2 x3 x4 x5 x6 x7 x9"
* The groups' counts of usable observations, for the lists above.
generate byte u1 = !missing(y)
generate byte u9 = !missing(y, x1, x2, x3, x4, x5, x6, x7, x9)
by g: count if u1
by g: count if u9
