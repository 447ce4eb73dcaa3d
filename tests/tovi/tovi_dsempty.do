* the dataset built-ins without observations: a range with a missing end selects no observation, so each read, store and view gives its empty result and the next statement runs; refused selectors, the single cells, growing and dropping from N = 0
drop _all
set obs 0
generate x = 1
generate str3 s = "a"
generate t = 1
tovi
// What the selection built-ins give for the observation selector i (and
// the select variable sel when given): the shapes of the two reads and of
// the two views with their representations; the stores of no rows follow.
void shapes(real matrix i, | transmorphic sel)
{
	transmorphic matrix D, S, V, W
	real scalar store

	V = W = .
	if (args() == 1) {
		D = nv_data(i, .)
		S = nv_sdata(i, ("s", "x"))
		nv_view(V, i, (1, 3))
		nv_sview(W, i, "s")
		nv_store(i, "x", J(0, 1, .))
		nv_sstore(i, ("s", "s"), J(0, 2, ""))
	}
	else {
		D = nv_data(i, ., sel)
		S = nv_sdata(i, ("s", "x"), sel)
		nv_view(V, i, (1, 3), sel)
		nv_sview(W, i, "s", sel)
		// 0, complete observations, has no meaning for a store
		store = isstring(sel)
		if (!store) store = sel != 0
		if (store) {
			nv_store(i, "x", sel, J(0, 1, .))
			nv_sstore(i, "s", sel, J(0, 1, ""))
		}
	}
	printf("%g x %g, %g x %g, %g x %g %s, %g x %g %s\n", rows(D), cols(D), rows(S), cols(S),
	       rows(V), cols(V), tovi_representation(V), rows(W), cols(W), tovi_representation(W))
}
shapes((., .))
shapes(.)
shapes((1, 0))
shapes((1, .))
shapes((., 0))
shapes((., . \ 1, 0 \ ., .))
shapes(J(0, 1, .))
shapes(J(0, 2, .))
shapes((., .), "t")
shapes((., .), 0)
shapes(., "t")
shapes((1, .), 0)
shapes((., 0), "t")
shapes((., .), "")
shapes((., .), .)
end
* each statement alone, as typed
tovi nv_data((., .), 1)
tovi nv_data((., .), "x")
tovi nv_sdata((., .), "s")
tovi V = .
tovi nv_view(V, (., .), 1, 0)
tovi rows(V), cols(V)
tovi nv_sview(V, (., .), "s")
tovi rows(V), cols(V)
* an observation that does not exist is still refused, and a value with rows
* for no observation does not fit
capture noisily tovi nv_data(1, "x")
capture noisily tovi nv_data((1, 1), "x")
capture noisily tovi nv_data((2, .), "x")
capture noisily tovi nv_data((0, .), "x")
capture noisily tovi nv_data((., 1), "x")
capture noisily tovi nv_store((., .), "x", 5)
capture noisily tovi nv_sstore((., .), "s", "b")
capture noisily tovi nv_view(V, 1, 1)
capture noisily tovi nv_store((., .), "x", 0, J(0, 1, .))
* operated names read no observation either (the data sorted by the time
* variable while it had observations)
char _dta[_TStvar] t
quietly set obs 2
quietly replace t = _n
sort t
tovi nv_dropobsin(.)
tovi nv_nobs()
tovi rows(nv_data((., .), ("L.x", "x"))), rows(nv_data(., "L.x", 0))
char _dta[_TStvar]
* single cells: missing and "" read, nothing stored
tovi _nv_data(1, 1), _nv_data(0, 1), _nv_data(., 1)
tovi _nv_sdata(1, 2) == ""
tovi _nv_store(1, 1, 5)
tovi _nv_sstore(0, 2, "b")
tovi nv_nobs(), nv_nvar()
* parts of a view of no rows
tovi nv_view(V, ., (1, 3))
tovi X = .
tovi nv_subview(X, V, ., .)
tovi rows(X), cols(X), isview(X)
tovi nv_subview(X, V, (1, 0), 2)
tovi rows(X), cols(X)
capture noisily tovi nv_subview(X, V, (., .), 1)
tovi nv_select(X, V, (0, 1))
tovi rows(X), cols(X)
tovi tovi_representation(X)
* dropping and keeping nothing, and growing from no observations
tovi nv_addobs(0)
tovi nv_dropobsin(.)
tovi nv_keepobsin(.)
tovi nv_dropobsin(J(0, 1, .))
tovi nv_keepobsin(J(0, 2, .))
capture noisily tovi nv_dropobsin(1)
capture noisily tovi nv_keepobsin((1, 1))
tovi nv_dropobsif(J(0, 1, 0))
tovi nv_keepobsif(J(0, 1, 0))
capture noisily tovi nv_dropobsif(0)
tovi nv_addvar("double", "y")
tovi rows(nv_data(., .)), cols(nv_data(., .))
tovi nv_dropvar("y")
tovi nv_keepvar(("x", "s", "t"))
tovi _nv_varindex(("x", "y"))
tovi nv_updata(0)
tovi nv_updata()
tovi _nv_addobs(2)
tovi nv_nobs(), nv_nvar()
tovi nv_store(., ("x", "t"), (1, 2 \ 3, 4))
tovi nv_data((., .), .)
