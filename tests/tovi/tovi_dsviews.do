* views onto the dataset: their representations, reads and writes through them, and the cells they reach after the data are sorted, dropped, grown and cleared, since a view holds numbers and never addresses
drop _all
set memory 16m
set obs 5
generate a = _n
generate b = 10*_n
generate c = 100*_n
generate str4 d = "d" + string(_n)
generate touse = _n != 3
tovi V = .
tovi nv_view(V, ., ("a", "b"))
tovi tovi_representation(V), tovi_representation(1), tovi_representation("s")
tovi rows(V), cols(V), isview(V), isview(1)
tovi V
tovi nv_view(V, (2 \ 4), "b")
tovi tovi_representation(V)
tovi V
tovi nv_view(V, (2, 3), "b", "touse")
tovi tovi_representation(V)
tovi V
tovi nv_view(V, ., "c", 0)
tovi tovi_representation(V)
tovi nv_view(V, (2, 4), ("a", "c"))
tovi tovi_representation(V)
tovi V[2, 1] = 99
tovi V[3, 2] = -1
list a c
* a failing call leaves its output as it was
capture noisily tovi nv_view(V, (4, 2), "a")
capture noisily tovi nv_view(V, ., "zz")
capture noisily tovi nv_view(V, ., "a", 0.5)
tovi V
tovi nv_view(V, (5, 4), "a")
tovi tovi_representation(V)
tovi rows(V), cols(V)
tovi nv_view(V, J(0, 1, .), "a")
tovi tovi_representation(V)
tovi rows(V), cols(V)
* string views: a numeric variable reads "" and ignores writes
tovi S = .
tovi nv_sview(S, ., ("d", "a"))
tovi eltype(S) + " " + tovi_representation(S)
tovi S
tovi S[1, 1] = "new"
tovi S[1, 2] = "x"
tovi nv_sview(S, ., "d", 0)
tovi rows(S)
list a d
* the cells reached after the data change
tovi nv_view(V, (2, 3), "a")
generate n = -_n
sort n
tovi V
sort a
drop n
* with four variables, variable 1 dropped: the numbers now name the next ones
drop _all
set obs 3
generate p = _n
generate q = 10*_n
generate r = 100*_n
generate u = 1000*_n
tovi nv_view(V, ., ("q", "r"))
tovi W = .
tovi nv_view(W, ., "u")
tovi nv_dropvar(1)
tovi V
tovi W
tovi W[1, 1] = 7
list
drop _all
set obs 3
generate p = _n
generate q = 10*_n
generate r = 100*_n
generate str2 w = "w" + string(_n)
tovi nv_sview(S, ., "w")
tovi S
tovi nv_dropvar("p")
tovi S
tovi S[1, 1] = "q"
list
* observations dropped below a view's rows
tovi nv_view(V, ., "q")
tovi nv_dropobsin((2, 3))
tovi V
tovi V[2, 1] = 1
tovi nv_addobs(2)
list
* the data area grown and moved under an older view
tovi nv_store(., ("q", "r"), (1, 2 \ 3, 4 \ 5, 6))
tovi nv_view(V, (2, .), ("q", "r"))
tovi nv_addobs(200000)
generate double e = _n
generate double f = -_n
tovi V
tovi V[1, 2] = 77
tovi nv_data(2, .)
tovi nv_nobs()
list in 1/3
drop _all
tovi V
