* parse with clause templates in locals, parse() splitting, and tokenize
set obs 5
generate x = _n
generate y = 2 * _n
program define pv
  local varlist "required ex max(1)"
  parse "`*'"
  display `"[`varlist'] [`options']"'
end
pv x
capture noisily pv x y
display _rc
capture noisily pv
display _rc
program define pin
  local in "opt noprefix"
  parse "`*'"
  display `"[`in']"'
end
pin in 2/5
program define pin2
  local in "opt"
  parse "`*'"
  display `"[`in']"'
end
pin2 in 2/5
program define pbad
  local in "opt bogus"
  capture noisily parse "`*'"
  display _rc `" [`in']"'
end
pbad
program define pbnd
  local varlist "opt ex min(3) max(2)"
  capture noisily parse "`*'"
  display _rc
end
pbnd
program define pnew
  local varlist "req new"
  parse "`*'"
  display `"[`varlist'] [`typlist']"'
end
pnew double n1 n2
display c(k) " " n1[2]
program define pzero
  local varlist "opt ex"
  local options "Detail"
  parse
  display `"[`varlist'] [`detail']"'
end
pzero y, det
program define pold
  version 5
  local options "Detail"
  capture noisily parse
  display _rc
  parse ", det"
  display `"[`detail']"'
end
pold
program define pexpw
  local exp "opt"
  local weight "aweight"
  capture noisily parse "`*'"
  display _rc
end
pexpw
program define psplit
  parse `"`0'"', parse(" ,")
  display `"[`1'] [`2'] [`3'] [`4']"'
end
psplit a, "b c"
program define tk
  tokenize "a,b", parse(",")
  display `"[`1'] [`2'] [`3'] [`4']"'
  tokenize a "b c" d
  display `"[`1'] [`2'] [`3'] [`4']"'
  tokenize `"`"p q"' r"'
  display `"[`1'] [`2'] [`3']"'
  local 12 twelve
  local 1a keep
  tokenize
  display `"[`0'] [`1'] [`12'] [`1a']"'
  capture noisily tokenize a b, c
  display _rc `" [`1'] [`2'] [`3']"'
end
tk zero
capture noisily tokenize "abc
display _rc
program define prest5
  version 5
  local options "Detail *"
  parse `"`0'"'
  display `"[`detail'] [`options']"'
end
prest5 , det abcdefghijklmnopqrstuvwxyz(a b) q("x y")
program define prest6
  local options "*"
  parse `"`0'"'
  display `"[`options']"'
end
prest6 , abcdefghijklmnopqrstuvwxyzabcdefghij(a  (b)) q
