* hierarchical clustering: each linkage's merge heights equal R's hclust heights and every neighbour height equals R's cophenetic distance (tools/cluster_reference.R hier); _clustermat on the same distances agrees
insheet using cluster_hier.csv, double
program define check
  args m
  * The heights as a multiset.
  matrix R = J(1, 39, 0)
  forvalues k = 1/39 {
    matrix R[1, `k'] = h_`m'[`k']
  }
  preserve
  keep in 1/39
  keep h
  sort h
  forvalues k = 1/39 {
    if reldif(h[`k'], R[1, `k']) > 1e-12 {
      display "`m': height `k' is " h[`k'] " against " R[1, `k']
      exit 9
    }
  }
  restore
  * Neighbours in the order join at their cophenetic distance.
  forvalues k = 1/39 {
    local a = o[`k']
    local b = o[`k' + 1]
    if reldif(h[`k'], c_`m'_`b'[`a']) > 1e-12 {
      display "`m': position `k' joins at " h[`k'] " against " c_`m'_`b'[`a']
      exit 9
    }
  }
  display "`m' matches"
end
local link average complete single waverage median centroid wards
foreach m of local link {
  local measure = cond(inlist("`m'", "median", "centroid", "wards"), "L2squared", "L2")
  local extra = cond("`m'" == "single", "forcelinkclus", "")
  _cluster x1-x3, `measure' `m' `extra' idvar(id) ordvar(o) hgtvar(h) phtvar(p)
  check `m'
  count if !missing(p)
  drop id o h p
}
* The same from the distance matrices.
matrix dissimilarity D = x1-x3, L2
matrix dissimilarity S = x1-x3, L2squared
foreach m of local link {
  local D = cond(inlist("`m'", "median", "centroid", "wards"), "S", "D")
  _clustermat, dmatrix(`D') `m' idvar(id) ordvar(o) hgtvar(h) phtvar(p)
  check `m'
  drop id o h p
}
