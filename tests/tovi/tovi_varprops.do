* variable properties from Tovi: names by truncated numbers and the variable argument by rounding, storage types, renames that carry labels and characteristics and refuse blanks, name and format tests, formats and labels kept on refusal, view indices, and operated temporaries made once, found again and cleaned up after a failure
drop _all
set obs 10
generate byte b = _n
generate int i = _n
generate long l = _n
generate float f = _n
generate double d = _n
generate str18 s = "a"
generate gdp = _n^2
generate t = _n
tovi nv_varname(2.9), nv_varname((1,3))
capture noisily tovi nv_varname(0.5)
capture noisily tovi nv_varname(10.5)
tovi nv_varname(nv_varindex("gdp"))
tovi nv_vartype(2.5), nv_vartype(1), nv_vartype("l"), nv_vartype(4), nv_vartype(5), nv_vartype("s")
tovi nv_isnumvar("s"), nv_isstrvar("s"), nv_isnumvar(1), nv_isstrvar(1)
capture noisily tovi nv_varrename(1, "b")
capture noisily tovi nv_varrename(1, "1a")
capture noisily tovi nv_varrename(1, "a b")
capture noisily tovi nv_varrename(1, "a" + char(9))
capture noisily tovi nv_varrename("nosuch", "q")
label variable b "the byte"
char b[note] hello
tovi nv_varrename(1, "bb"); nv_varlabel(1)
char list bb[]
tovi nv_isname(""), nv_isname(33*"a"), nv_isname("_a"), nv_isname("a b")
tovi nv_isnumfmt("%9s"), nv_isstrfmt("%9s"), nv_isfmt("%9s"), nv_isnumfmt("%9.2f"), nv_isstrfmt("%9.2f"), nv_isfmt("%9.2f")
capture noisily tovi nv_varformat("s", "%9.2f")
tovi nv_varformat("s"); nv_varformat("gdp", "%9.2f"); nv_varformat("gdp")
tovi nv_varlabel("gdp", 100*"x"); strlen(nv_varlabel("gdp")); nv_varlabel("gdp", ""); nv_varlabel("gdp") == ""
capture noisily tovi nv_varvaluelabel("s", "lab")
capture noisily tovi nv_varvaluelabel("gdp", "1x")
tovi nv_varvaluelabel("gdp", "lab"); nv_varvaluelabel("gdp")
tovi V = .; nv_view(V, (5,9), (1,3)); nv_viewobs(V); nv_viewvars(V)
tovi nv_view(V, (3\1\3), 2); nv_viewobs(V)
tovi nv_view(V, J(0,2,.), 1); rows(nv_viewobs(V)), cols(nv_viewobs(V))
capture noisily tovi nv_viewvars(1)
tovi nv_tsrevar("gdp")
capture noisily tovi nv_tsrevar(("gdp","L.gdp"))
tovi nv_nvar()
char _dta[_TStvar] t
sort t
tovi k = nv_tsrevar(("gdp","L.gdp")); k; nv_varname(k, 1); nv_varname(k)
tovi nv_tsrevar("L.gdp"), nv_tsrevar("L.gd"), nv_nvar()
tovi k = nv_tsrevar(("D.b", "D.i")); nv_vartype(k[1]), nv_vartype(k[2])
tovi nv_nvar()
capture noisily tovi nv_tsrevar(("L2.gdp", "L.nosuch"))
tovi nv_nvar()
list gdp __* in 1/3
