* single linkage on 0/1 data: Jaccard's pointers and levels (as similarities) equal an independent SLINK (tools/slink_reference.py binary); other values than 0 count as present
use cluster_slink
matrix input PI_J = (4, 8, 9, 10, 10, 10, 10, 10, 10, 10)
matrix input LAM_J = (1, 1, 0.66666666666666663, 0.5, 0.5, 0.5, 0.33333333333333331, 0, 0.5, .)
program define slcheck
  forvalues k = 1/10 {
    if pi[`k'] != PI_J[1, `k'] | (`k' < 10 & reldif(lam[`k'], LAM_J[1, `k']) > 1e-13) {
      display "position `k' has pi " pi[`k'] " and lambda " lam[`k']
      exit 9
    }
  }
  display "pointers match"
end
_cluster b1-b6 in 1/10, Jaccard single idvar(id) ordvar(o) hgtvar(h) pivar(pi) lamvar(lam)
slcheck
list id o h pi lam in 1/12, noobs
drop id o h pi lam
replace b1 = 2 * b1
replace b2 = -b2
_cluster b1-b6 in 1/10, Jaccard single idvar(id) ordvar(o) hgtvar(h) pivar(pi) lamvar(lam)
slcheck
