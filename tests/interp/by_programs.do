* by over byable programs: refusals, recall loops, onecall runs
drop _all
set obs 3
generate g = cond(_n < 3, 1, 2)
generate y = 4 - _n
sort g
program define np
display "np"
end
capture noisily by g: np
display _rc
capture noisily by g: fvdescribe i(g)
display _rc
program define p, byable(recall)
if _byindex() == 1 exit 459
display _byindex() " " _byn1() " " _byn2() " " _bylastcall()
end
capture noisily by g, rc0: p
display _rc
capture noisily by g: p
display _rc
program define ps, byable(recall)
sort y
display ("`_byindex'" != "")
end
by g: ps
sort g
program define pd, byable(recall)
drop if g == 2
end
display c(k)
capture noisily by g: pd
display _rc
display c(k)
drop _all
set obs 4
generate g = cond(_n < 3, 1, 2)
generate h = 1
sort g h
program define oc, byable(onecall)
display "`_byvars'|`_byrc0'|" _by() " " _byindex()
inner
end
program define inner
display "inner " _by() "|`_byvars'|"
end
by g h, rc0: oc
oc
program define pn, byable(recall, noheader)
display "group " _byindex() " of " _N " obs, last " _bylastcall()
end
by g: pn
capture noisily by g: by h: pn
display _rc
program define outer, byable(recall)
display "outer " _byindex()
by g: pn
display "outer again " _byindex() " " _bylastcall()
end
by g: outer
program define pz, byable(recall, noheader)
if _byindex() == 1 drop if g >= 11
end
drop _all
set obs 12
generate g = _n
sort g
capture noisily by g: pz
display _rc " " _N " " c(k)
drop _all
capture noisily by g: pz
display _rc
