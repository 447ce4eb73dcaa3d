* sums over views read a column at a time: every storage type, View1 and View2, rows past the data and a dropped variable give the sums of the same elements copied out
drop _all
set obs 700
generate byte b = mod(_n, 100)
generate int i = _n * 3 - 1000
generate long l = _n * 100000
generate float f = _n / 7
generate double d = _n / 3 + 1e10
replace d = . in 5
replace f = .a in 650
local vars ("b", "i", "l", "f", "d")
tovi V = .
tovi nv_view(V, ., `vars')
tovi X = nv_data(., `vars')
tovi tovi_representation(V)
tovi sum(V) == sum(X), colsum(V) == colsum(X), rowsum(V) == rowsum(X)
tovi quadsum(V) == quadsum(X), quadcolsum(V) == quadcolsum(X), quadrowsum(V) == quadrowsum(X)
tovi sum(V, 1), colsum(V, 1) == colsum(X, 1), rowsum(V, 1) == rowsum(X, 1)
tovi sum(V[., 2]), sum(V[., 3])
* a View2 with repeated observations
tovi rows = (1, 300 \ 250, 700 \ 3, 3)
tovi nv_view(V, rows, `vars')
tovi X = nv_data(rows, `vars')
tovi tovi_representation(V)
tovi rows(V)
tovi sum(V) == sum(X), colsum(V) == colsum(X), rowsum(V) == rowsum(X)
tovi quadsum(V) == quadsum(X), quadcolsum(V) == quadcolsum(X)
* one column and one row
tovi nv_view(V, ., "i")
tovi sum(V), quadsum(V), colsum(V), sum(V) == sum(nv_data(., "i"))
tovi nv_view(V, 7, `vars')
tovi rowsum(V) == rowsum(nv_data(7, `vars')), sum(V)
* rows past the data read as missing, a dropped variable too
tovi nv_view(V, (600, 700), ("b", "l", "d"))
tovi nv_dropobsin((651, 700))
tovi rows(V), colsum(V), sum(V, 1)
tovi colsum(V) == colsum(nv_data((600, 650), ("b", "l", "d")))
tovi nv_dropvar("i")
tovi colsum(V)
