* hierarchical clustering, edge cases: exact heights of a small matrix, ties in scan order, one observation, similarity heights, the shape and missing-value checks of dmatrix(), the options, and an empty sample or an all-missing triangle stopping cleanly
program define try
  capture noisily `0'
  display "r(" _rc "); " c(k) " variables"
end
set obs 3
generate k = _n
matrix D = (0, 1, 4 \ 1, 0, 2 \ 4, 2, 0)
_clustermat, dmatrix(D) average idvar(id) ordvar(o) hgtvar(h) phtvar(p)
list
drop id o h p
* A matrix of n + 1 rows is accepted; its last row is not read.
matrix D4 = (0, 1, 4 \ 1, 0, 2 \ 4, 2, 0 \ ., ., .)
_clustermat, dmatrix(D4) complete idvar(id) ordvar(o) hgtvar(h) phtvar(p)
list
drop id o h p
* Ties: (2,1), (3,1) and (3,2) all 1; the pair (2,1) comes first in the scan.
matrix T = (0, 1, 1 \ 1, 0, 1 \ 1, 1, 0)
_clustermat, dmatrix(T) single idvar(id) ordvar(o) hgtvar(h) phtvar(p)
list
drop id o h p
* Centroid heights that fall keep their steps.
matrix C = (0, 2, 2.2 \ 2, 0, 2.2 \ 2.2, 2.2, 0)
_clustermat, dmatrix(C) centroid idvar(id) ordvar(o) hgtvar(h) phtvar(p)
list
drop id o h p
try _clustermat if _n < 3, dmatrix(D) average idvar(id) ordvar(o) hgtvar(h) phtvar(p)
matrix M = (0, ., 4 \ ., 0, 2 \ 4, 2, 0)
try _clustermat, dmatrix(M) average idvar(id) ordvar(o) hgtvar(h) phtvar(p)
matrix U = (0, 1, 4 \ 1, 0, 2)
try _clustermat, dmatrix(U) average idvar(id) ordvar(o) hgtvar(h) phtvar(p)
try _clustermat, dmatrix(nosuch) average idvar(id) ordvar(o) hgtvar(h) phtvar(p)
try _clustermat, dmatrix(D) average ordvar(o) hgtvar(h) phtvar(p)
try _clustermat, dmatrix(D) average idvar(id) hgtvar(h) phtvar(p)
try _clustermat, dmatrix(D) average idvar(id) ordvar(o) phtvar(p)
try _clustermat, dmatrix(D) average idvar(id) ordvar(o) hgtvar(h)
try _clustermat, dmatrix(D) average idvar(id) ordvar(o) hgtvar(h) phtvar(p) pivar(q)
try _clustermat if _n > 5, dmatrix(D) average idvar(id) ordvar(o) hgtvar(h) phtvar(p)
* One observation: nothing to merge.
matrix O = (0)
_clustermat in 2, dmatrix(O) wards idvar(id) ordvar(o) hgtvar(h) phtvar(p)
list
drop id o h p
* Pairs with observation 1 are missing (the square of a difference with a
* missing value overflows): after the first merge no pair is left, and the
* join of the last cluster stays missing.
generate x = cond(_n == 1, ., _n)
generate y = 0
_cluster x y, L2squared average idvar(id) ordvar(o) hgtvar(h) phtvar(p)
list
drop id o h p x y k
* Two identical binary observations join at similarity 1 under matching.
input b1 b2 b3
1 0 1
1 0 1
0 1 1
end
_cluster b1-b3, matching average idvar(id) ordvar(o) hgtvar(h) phtvar(p)
list
_cluster b1-b3, Jaccard wards idvar(id2) ordvar(o2) hgtvar(h2) phtvar(p2)
list id2 o2 h2 p2
* Single linkage on similarities reports them in the measure's own units.
foreach m in matching Kulczynski Anderberg Hamann {
  _cluster b1-b3, `m' single idvar(i`m') ordvar(o`m') hgtvar(h`m') pivar(p`m') lamvar(l`m')
}
list l* p*
* A level at or above missing ends the walk of the level list at its end.
drop _all
input x y
. 0
1 0
2 0
end
_cluster x y, L2squared single idvar(id) ordvar(o) hgtvar(h) pivar(pi) lamvar(lam)
list
