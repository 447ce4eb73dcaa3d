* _cluster kmeans: groups and final centres from given seeds match R's Lloyd kmeans (tools/cluster_reference.R); the centre rules, the empty-group repair and the refusals, which leave no group variable behind
use cluster_kmeans
matrix input G = (3, 3, 1, 2, 1, 2, 1, 1, 3, 2, 1, 1, 3, 2, 3, 1, 2, 3, 2, 3, 2, 2, 3, 1, 1, 2, 1, 3, 3, 2, 3, 3, 2, 1, 3, 1, 1, 1, 1, 1, 1, 3, 1, 2, 3, 2, 2, 3, 3, 2, 2, 2, 1, 3, 3, 3, 2, 1, 2, 2)
matrix input M = (0.088999999999999982, -0.087999999999999995 \ 3.9165000000000001, 1.4904999999999997 \ 0.96499999999999986, 4.8784999999999989)
program define check
  args tol
  forvalues i = 1/60 {
    if g[`i'] != G[1,`i'] {
      display "observation `i': group " g[`i'] " against " G[1,`i']
      exit 9
    }
  }
  forvalues j = 1/3 {
    if reldif(x[60 + `j'], M[`j',1]) > `tol' | reldif(y[60 + `j'], M[`j',2]) > `tol' {
      display "centre `j' differs"
      exit 9
    }
  }
end
program define try
  capture noisily `0'
  display "r(" _rc "); " c(k) " variables"
end
_cluster x y if _n <= 60, L2 kmeans(3) generate(g) means
check 1e-13
list x y g in 59/63
* The same groups under L2squared, and under L(3) and Lpower(3).
generate x0 = x
generate y0 = y
local i 0
foreach m in L2squared L(3) Lpower(3) {
  local ++i
  quietly replace x = x0 in 61/63
  quietly replace y = y0 in 61/63
  _cluster x y if _n <= 60, `m' kmeans(3) generate(h`i') means
}
count if h1 != g
count if h2 != h3
use cluster_kmeans, clear
_cluster x y if _n <= 60, L2squared kmeans(3) generate(g) means
check 1e-13
* One pass and one update: the centres are the means of the first assignment.
use cluster_kmeans, clear
_cluster x y if _n <= 60, L2 kmeans(3) generate(g) means iterate(1)
summarize x if g == 1, meanonly
display reldif(r(mean), x[61]) < 1e-14
* Medians: of 1, 2, 3, 10 and of 1, 2, 10.
drop _all
input v
1
2
3
10
20
21
30
1
20
end
_cluster v if _n <= 7, L1 kmeans(2) generate(g) medians
list, noobs
replace v = 1 in 8
replace v = 20 in 9
_cluster v if _n != 3 & _n <= 7, L1 kmeans(2) generate(h) medians
display v[8] " " v[9]
* Binary centres: medians of a group with middle values 0 and 1, means the
* shares of nonzero values.
drop _all
input b1 b2 b3
1 0 0
1 1 0
0 0 1
0 0 1
1 0 0
0 0 1
end
_cluster b1-b3 if _n <= 4, matching kmeans(2) generate(g) medians
list
_cluster b1-b3 if _n <= 4, Jaccard kmeans(2) generate(h) means
list
* Two identical seeds and no observation equal to them: the empty group is
* repaired from the farthest member of the group with the largest distance.
drop _all
input x
0
1
2
10
11
5
5
end
_cluster x if _n <= 5, L2 kmeans(2) generate(g) means
list
* Refusals.
drop _all
input x y
1 1
1 1
1 1
1 1
0 0
5 5
end
try _cluster x y if _n <= 4, L2 kmeans(2) generate(g) means
try _cluster x y if _n <= 4, L2 kmeans(2) means
try _cluster x y if _n <= 4, L2 kmeans(2) generate(g) means medians
try _cluster x y if _n <= 4, L2 kmeans(2) generate(g)
try _cluster x y if _n <= 4, L2 kmeans(2) generate(g) means iterate(0)
try _cluster x y if _n <= 5, L2 kmeans(2) generate(g) means
try _cluster x y, L2 kmeans(2) generate(g) means
try _cluster x y if _n <= 1, L2 kmeans(2) generate(g) means
try _cluster x y if _n <= 4, L2 kmeans(7) generate(g) means
try _cluster x y if _n <= 4, L2 kmeans(-2) generate(g) means
try _cluster x y if _n <= 4, L2 kmeans(2) generate(g) means single
replace y = . in 6
try _cluster x y if _n <= 4, L2 kmeans(2) generate(g) means
replace y = 5 in 6
replace y = . in 2
try _cluster x y if _n <= 4, L2 kmeans(2) generate(g) means
