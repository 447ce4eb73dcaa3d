* hierarchical clustering: each linkage's merge heights equal R's hclust heights and every neighbour height equals R's cophenetic distance (tools/cluster_reference.R hier); _clustermat on the same distances agrees; SLINK's pointers and levels equal an independent SLINK (tools/slink_reference.py)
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
matrix input PI_L2squared = (35, 14, 40, 40, 33, 24, 22, 35, 12, 38, 39, 28, 40, 38, 40, 17, 40, 30, 38, 27, 36, 33, 35, 38, 40, 38, 40, 38, 40, 31, 40, 38, 35, 37, 38, 38, 38, 40, 40, 40)
matrix input LAM_L2squared = (1.7042260000000002, 1.5041339999999999, 6.3787699999999985, 10.340609000000001, 1.1375220000000001, 1.9649370000000002, 0.93173299999999992, 1.5282939999999998, 1.5481300000000002, 0.98805199999999982, 0.20802499999999996, 2.667713, 4.0419860000000005, 1.9090740000000002, 6.5521939999999992, 3.6314659999999992, 6.7934690000000009, 1.2356460000000005, 0.84361400000000009, 1.3344509999999998, 0.68358200000000002, 1.21031, 1.6995499999999997, 2.8074510000000004, 1.6341410000000003, 0.28541100000000008, 1.9896569999999991, 3.4681969999999995, 9.6434809999999995, 1.3321390000000002, 3.9041409999999996, 1.6086779999999998, 1.211875, 1.8141420000000006, 1.9308810000000003, 1.2882610000000001, 2.5962750000000003, 3.5418890000000007, 3.5819969999999999, .)
matrix input PI_L2 = (35, 14, 40, 40, 33, 24, 22, 35, 12, 38, 39, 28, 40, 38, 40, 17, 40, 30, 38, 27, 36, 33, 35, 38, 40, 38, 40, 38, 40, 31, 40, 38, 35, 37, 38, 38, 38, 40, 40, 40)
matrix input LAM_L2 = (1.305460072158471, 1.2264314085997634, 2.5256226954951129, 3.2156817317638886, 1.0665467640942896, 1.4017621053516891, 0.96526317654824056, 1.2362418857165454, 1.2442387230752787, 0.99400804825715561, 0.45609757727924843, 1.6333135032809838, 2.0104690994889727, 1.3816924404512025, 2.5597253758948439, 1.9056405747149696, 2.6064283991700212, 1.1115961496874665, 0.91848462153701849, 1.1551844008642083, 0.82679017894505735, 1.100140900066896, 1.3036679024966442, 1.6755449859672524, 1.2783352455439849, 0.53423871069026818, 1.4105520196008368, 1.862309587582043, 3.1053954659592069, 1.1541832610118725, 1.9758899260839404, 1.2683367060839956, 1.1008519428151997, 1.346900887222219, 1.3895614416066675, 1.1350158589200416, 1.6112960621810011, 1.8819907013585377, 1.8926164429170533, .)
matrix input PI_L1 = (35, 14, 15, 40, 7, 24, 22, 38, 12, 38, 39, 28, 40, 38, 40, 17, 40, 30, 38, 27, 36, 23, 35, 38, 40, 38, 40, 40, 40, 31, 40, 38, 35, 38, 38, 38, 38, 39, 40, 40)
matrix input LAM_L1 = (1.8740000000000001, 1.5139999999999998, 3.4509999999999996, 3.8810000000000002, 1.452, 1.6930000000000003, 1.625, 2.0879999999999996, 1.6839999999999999, 1.5379999999999998, 0.61099999999999977, 2.6950000000000003, 3.1400000000000006, 2.0720000000000001, 3.7019999999999995, 3.2519999999999998, 3.9540000000000002, 1.7700000000000005, 0.99000000000000021, 1.4609999999999996, 1.1200000000000001, 1.6719999999999997, 1.6799999999999999, 1.9710000000000003, 1.9650000000000001, 0.80700000000000005, 2.0729999999999995, 2.887, 4.0990000000000002, 1.903, 3.3069999999999999, 1.3299999999999998, 1.4810000000000001, 2.1520000000000001, 1.901, 1.5370000000000001, 2.1270000000000002, 2.2450000000000001, 2.8310000000000004, .)
* SLINK: pointers and levels, then its order and heights as above.
program define slcheck
  args m
  forvalues k = 1/40 {
    if pi[`k'] != PI_`m'[1, `k'] | (`k' < 40 & reldif(lam[`k'], LAM_`m'[1, `k']) > 1e-13) {
      display "`m': position `k' has pi " pi[`k'] " and lambda " lam[`k']
      exit 9
    }
  }
  display "`m' pointers match"
end
foreach m in L2 L2squared L1 {
  _cluster x1-x3, `m' single idvar(id) ordvar(o) hgtvar(h) pivar(pi) lamvar(lam)
  slcheck `m'
  display missing(lam[40]) " " pi[40] " " missing(h[40])
  if "`m'" == "L2" {
    check single
  }
  drop id o h pi lam
}
* Outside if and in all five are missing; two observations join at their distance.
_cluster x1-x3 in 1/2, L2 single idvar(id) ordvar(o) hgtvar(h) pivar(pi) lamvar(lam)
forvalues k = 1/3 {
  display id[`k'] " " o[`k'] " " pi[`k'] " " missing(h[`k']) " " missing(lam[`k'])
}
display reldif(lam[1], sqrt((x1[1]-x1[2])^2 + (x2[1]-x2[2])^2 + (x3[1]-x3[2])^2))
