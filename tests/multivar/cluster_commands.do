* _cluster and _clustermat: a measure is required, the first action option found wins and the others are left to the option check, each refusal has its message, and each engine reads its own options
use cluster_commands
program define try
  capture noisily `0'
  display "r(" _rc "); " c(k) " variables"
end
try _cluster x1-x3, complete
try _cluster x1-x3, l2 Single
try _cluster x1-x3, L2
try _cluster x1, correlation complete
try _cluster x1-x3, L2 Jaccard complete
try _cluster x1-x3, L2 computemeasures
try _cluster x1-x3, L2 computemeasures compare(2)
try _cluster x1-x3, L2 computemeasures generate(d)
try _cluster x1-x3, L2 computemeasures compare(2) generate(d) complete
try _cluster x1-x3, L2 computemeasures compare(2) generate(d e)
try _cluster x1-x3 [fw=x1], L2 complete
try _clustermat, wards
try _clustermat, dmatrix(D)
try _clustermat, dmatrix(D) Wards
try _clustermat x1, dmatrix(D) wards
sort g
try by g: _cluster x1-x3, L2 computemeasures compare(2) generate(d)
try by g: _clustermat, dmatrix(D) wards
* The engines read their own options.
try _cluster x1-x3, L2 complete average
try _cluster x1-x3, L2 complete average idvar(a) ordvar(b) hgtvar(c) phtvar(d)
try _cluster x1-x3, L2 kmeans(3) single generate(g) means
try _cluster x1-x3, L2 kmeans(0) wards
try _cluster x1-x3, L2 single
try _cluster x1-x3, L2 single idvar(a) ordvar(b) hgtvar(c)
try _cluster x1-x3, L2 single idvar(a) ordvar(b) hgtvar(c) pivar(d)
try _cluster x1-x3, L2 single idvar(a) ordvar(b) hgtvar(c) pivar(d) lamvar(e) phtvar(f)
try _cluster x1-x3, L2 single forcelinkclus
try _clustermat, dmatrix(D) wards
* computemeasures keeps only its result and marks the data changed.
save cluster_commands_saved, replace
_cluster x1-x3 if g == 1, L1 computemeasures compare(4) generate(d)
list d
display c(k) " " c(changed)
