* syntax options: switches, negated switches, numbers, strings, lists, passthru, the rest, and their errors
set obs 3
generate x = _n
generate y = 2 * _n
generate str3 s = "a"
program define op1
  syntax [, Detail noCONstant Level(real 95) Title(string) Values(numlist >0) By(varlist numeric) Names(namelist max=1) SAving(passthru) CI(cilevel) ]
  foreach L in detail constant level title values by names saving ci {
    display `"`L' [``L'']"'
  }
end
op1
op1, d nocons level(90) title(a   b) values(1 2/4) by(x y) names(q) sa(f, replace) ci(99.5)
op1, nodetail cons l(2.5e-1)
foreach t in "values(-1)" "by(s)" "by(x, y)" "by(q)" "names(a b)" "names(1a)" "foo" "det(1)" "level(abc)" {
  capture noisily op1, `t'
  display _rc
}
program define op2
  syntax , Reps(integer) [Seed(integer 5) Size(real -1.5)]
  display `"[`reps'] [`seed'] [`size']"'
end
op2, r(7)
op2, reps(-3) seed(12) size(0.123456789012)
capture noisily op2, reps(abc)
display _rc
capture noisily op2
display _rc
capture noisily op2, reps(2.5)
display _rc
capture noisily op2, reps(3) seed(x)
display _rc
program define op3
  syntax [, Title(string asis) Mine * ]
  display `"[`title'] [`mine'] [`options']"'
end
op3, title(a   b) a(b (d)) x mi
op3, xyz title("q")
program define op4
  syntax , Detail [Other]
end
capture noisily op4
display _rc
program define op5
  syntax [, Values(numlist ascending descending)]
end
capture noisily op5
display _rc
program define op6
  syntax [, Level(real) ]
end
capture noisily op6
display _rc
program define op7
  local t
  forvalues i = 1/71 {
    local t `t' o`i'
  }
  syntax [, `t']
end
capture noisily op7
display _rc
program define op8
  version 9
  syntax [, Level(real 95) Longoptionname]
  display `"[`level'] [`longopt'] [`longoptionname']"'
end
op8, level(0.123456789012) longoptionname
program define op9
  version 6
  syntax [, Longoptionname]
  display `"[`longopt'] [`longoptionname']"'
end
op9, long
