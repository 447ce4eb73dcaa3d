* adding variables and observations from Tovi: types and fills, all-or-nothing on a failing name, names no command could give back, counts rounded and refused before the data area is asked, and the estimation-sample marker in new observations
drop _all
set obs 3
generate x = _n
tovi nv_updata(0)
tovi nv_addvar("double", ("a", "b", "c"))
tovi nv_updata()
tovi nv_addvar(10, "s")
tovi nv_addvar(("byte", "str2"), ("k", "t"))
tovi nv_addvar("int", "_hidden")
tovi nv_updata()
list
tovi nv_sdata(., "s") == J(3, 1, "")
capture noisily tovi nv_addvar(251, "u")
capture noisily tovi nv_addvar("str245", "u")
capture noisily tovi nv_addvar("long", ("u", "x", "w"))
tovi _nv_addvar("long", ("u", "x", "w"))
tovi nv_nvar(), nv_updata()
capture noisily tovi nv_addvar(("int", "int"), ("u", "v", "w"))
capture noisily tovi nv_addvar(("int" \ "int"), "u")
capture noisily tovi nv_addvar("int", ("u" \ "v"))
capture noisily tovi nv_addvar("int", 1)
capture noisily tovi nv_addvar(1i, "u")
capture noisily tovi nv_addvar("int", "u", "1")
capture noisily tovi nv_addvar("int", "a b")
capture noisily tovi nv_addvar("int", "")
capture noisily tovi nv_addvar("int", "1a")
capture noisily tovi nv_addvar("int", "_cons")
tovi _nv_addvar("int", "u b")
tovi nv_nvar()
* observations
drop _all
set obs 2
generate x = _n
generate str3 s = "abc"
tovi nv_addobs(2.5)
tovi nv_nobs()
tovi nv_addobs(0)
capture noisily tovi nv_addobs(-1)
capture noisily tovi nv_addobs(.)
capture noisily tovi nv_addobs(2147483645)
capture noisily tovi nv_addobs(1e300)
capture noisily tovi nv_addobs((1, 2))
capture noisily tovi nv_addobs("1")
capture noisily tovi nv_addobs(1, "1")
tovi _nv_addobs(1)
tovi nv_nobs()
list
quietly _regress x
tovi nv_addobs(2, 1)
tovi nv_nobs(), nv_data(6, 3), nv_data(7, 3), nv_data(8, 3)
tovi _nv_addobs(1, 0)
tovi nv_data(9, .), nv_data(9, 3)
