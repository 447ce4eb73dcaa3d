* reading the dataset from Tovi: observation and variable selectors, select variables, single cells, operated names and variable lookup, each refusal with its status
drop _all
set obs 5
generate x = _n
generate y = 10*_n
generate t = _n
replace x = . in 4
generate touse = mod(_n, 2)
generate str3 s = "a" in 2
tovi nv_data(., "y")
tovi nv_data((3, .), "y")
tovi nv_data((., .), "y")
tovi rows(nv_data((5, 4), "y")), rows(nv_data((1, 0), "y")), rows(nv_data((6, 5), "y"))
capture noisily tovi nv_data((4, 2), "y")
capture noisily tovi nv_data((7, 7), "y")
tovi nv_data((1 \ 3), "y")
tovi nv_data((2 \ 2), "y")
capture noisily tovi nv_data((1, 2, 3), "y")
capture noisily tovi nv_data(6, "y")
tovi nv_data(2, 1.9)
capture noisily tovi nv_data(2, 0)
capture noisily tovi nv_data(2, -1)
capture noisily tovi nv_data(2, 6)
tovi nv_data(2, ("tou", "y"))
set varabbrev off
capture noisily tovi nv_data(2, "tou")
set varabbrev on
capture noisily tovi nv_data(2, "zz")
capture noisily tovi nv_data(2, "a23456789012345678901234567890123456789012345678901234567890123456")
capture noisily tovi nv_data(2, ("x" \ "y"))
capture noisily tovi nv_data("1", "x")
capture noisily tovi nv_data(1, "x", (0, 0))
tovi nv_data(., ("x", "y"), 0)
tovi nv_data(., "y", "touse")
tovi nv_data(., "y", "s")
tovi nv_data(., "y", "")
tovi nv_data(., "y", .)
capture noisily tovi nv_data(., "y", 2.5e9)
tovi rows(nv_sdata(., "x", 0)), cols(nv_sdata(., "x", 0))
tovi nv_sdata(., ("s", "x"))
tovi nv_sdata(., "s", 0)
tovi _nv_data(0, 1), _nv_data(1, 7), _nv_data(., 1), _nv_data(2.7, 1.2)
tovi _nv_sdata(2, 5) + "|" + _nv_sdata(0, 5) + "|" + _nv_sdata(2, 6) + "|" + _nv_sdata(2, 1) + "|"
capture noisily tovi _nv_data(1, "x")
capture noisily tovi _nv_data((1, 2), 1)
capture noisily tovi _nv_sdata("1", 1)
* operated names: the time variable set and the data sorted by it
char _dta[_TStvar] t
capture noisily tovi nv_data(., ("L.y", "y"))
sort t
tovi nv_data(., ("L.y", "y"))
tovi nv_data(3, "L.y")
tovi nv_data(., ("D.y", "x"), 0)
tovi nv_sdata(., "L.y")
capture noisily tovi nv_data(., "L.zz")
char _dta[_TStvar]
capture noisily tovi nv_data(., "L.y")
capture noisily tovi nv_store(., "L.y", (1\2\3\4\5))
* lookup
tovi _nv_varindex(("x", "zz"))
capture noisily tovi nv_varindex(("x", "zz"))
tovi _nv_varindex("tou"), _nv_varindex("tou", 1), _nv_varindex("t", 1)
capture noisily tovi nv_varindex("tou", "1")
capture noisily tovi nv_varindex(1, "1")
capture noisily tovi nv_varindex("x", (1, 1))
capture noisily tovi nv_varindex(("x" \ "y"))
capture noisily tovi nv_varindex(1)
* the estimation sample marker is left out of every variable and put last
quietly _regress y t
generate z = 7
tovi _nv_data(1, 6), _nv_data(1, 7), nv_data(1, 7)
tovi nv_data(1, .)
tovi _nv_data(1, 6), _nv_data(1, 7)
tovi nv_nvar()
tovi rows(nv_data(., .)), cols(nv_data(., .))
