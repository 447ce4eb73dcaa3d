* dropping and keeping variables and observations from Tovi, and the data-change counter: the special forms, every refusal before anything is dropped, no scratch variable left, and the counter's wrap and its hidden names
drop _all
set obs 4
generate a = _n
generate b = 10*_n
generate c = 100*_n
label define yn 0 no 1 yes
tovi nv_dropvar(J(1, 0, ""))
tovi nv_nvar()
tovi nv_keepvar(.)
tovi nv_nvar()
tovi nv_dropvar((2, 2))
list
capture noisily tovi nv_dropvar("a c")
capture noisily tovi nv_dropvar("c")
capture noisily tovi nv_dropvar(0)
capture noisily tovi nv_dropvar(.)
tovi nv_nvar(), nv_nobs()
label list yn
drop _all
set obs 3
generate a = _n
generate bb = 2*_n
quietly _regress bb a
capture noisily tovi nv_dropvar(3)
capture noisily tovi nv_dropvar("b")
capture noisily tovi nv_dropvar((1 \ 2))
capture noisily tovi nv_dropvar(1i)
tovi nv_nvar()
tovi nv_keepvar("bb")
tovi nv_nvar(), _nv_data(1, 2)
tovi nv_keepvar(J(1, 0, .))
tovi nv_nvar(), nv_nobs()
* observations
drop _all
set obs 8
generate i = _n
tovi nv_dropobsin((2, 4 \ 7, 7))
list
capture noisily tovi nv_dropobsin((4, 2))
capture noisily tovi nv_dropobsin(5)
capture noisily tovi nv_dropobsin(0.4)
capture noisily tovi nv_dropobsin((1, 2, 3))
capture noisily tovi nv_dropobsin("1")
tovi nv_nobs(), nv_nvar()
tovi nv_dropobsin(1.5 \ 1.2)
tovi nv_keepobsin((1, 2))
list
tovi nv_dropobsin(J(0, 1, .))
tovi nv_keepobsin(.)
tovi nv_nobs()
tovi nv_keepobsin(J(0, 1, .))
tovi nv_nobs(), nv_nvar()
tovi nv_addobs(3)
tovi nv_store(., "i", (1\2\3))
tovi nv_dropobsin(.)
tovi nv_nobs(), nv_nvar()
tovi nv_addobs(5)
tovi nv_store(., "i", (1\2\3\4\5))
capture noisily tovi nv_dropobsif((1\0\1\0))
capture noisily tovi nv_dropobsif((1, 0, 1, 0, 1))
tovi nv_dropobsif((0 \ . \ 0 \ 2 \ 0))
list
tovi nv_keepobsif((0 \ . \ 1))
list
tovi nv_nvar()
* the change counter
tovi nv_updata(0)
tovi nv_updata()
tovi nv_addvar("byte", "z")
tovi nv_updata()
tovi nv_addvar("byte", "_z")
tovi nv_updata()
tovi nv_store(., "z", (1 \ 2))
tovi nv_updata()
tovi nv_updata(.)
tovi nv_updata()
tovi for (k = 3; k <= 32766; k++) nv_updata(1)
tovi nv_updata()
tovi nv_updata(1)
tovi nv_updata()
capture noisily tovi nv_updata("1")
capture noisily tovi nv_updata((1, 1))
