* the last estimation kind from Tovi: empty when fresh, a valid pair set only when asked, flags by their first letter, names matched exactly, the shapes and counts refused, and the kind a regression leaves
drop _all
set obs 10
generate x = _n
generate y = 2*x + mod(_n, 3)
tovi nv_sys_lastest() == ("", "")
tovi nv_sys_lastest(("manova", "t"), 1); nv_sys_lastest()
tovi nv_sys_lastest(("regress", "false"), 0); nv_sys_lastest()
tovi nv_sys_lastest(("Regress", "t"), 1), nv_sys_lastest(("regress", "yes"), 1), nv_sys_lastest(("regress", ""), 1), nv_sys_lastest(("regress", "t", "x"), 1), nv_sys_lastest("regress", 1), nv_sys_lastest(("cox2", "f"), 0)
tovi nv_sys_lastest()
capture noisily tovi nv_sys_lastest(("regress", "t") \ ("regress", "t"), 1)
capture noisily tovi nv_sys_lastest(("regress", "t"))
capture noisily tovi nv_sys_lastest((1, 2), 1)
capture noisily tovi nv_sys_lastest(("regress", "t"), "1")
capture noisily tovi nv_sys_lastest(("regress", "t"), (1, 1))
tovi nv_sys_lastest(("regr", "f"), 2); nv_sys_lastest()
_regress y x
tovi nv_sys_lastest()
tovi nv_eclear(); nv_sys_lastest() == ("", "")
