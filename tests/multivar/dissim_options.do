* matrix dissimilarity: conversion of similarities, names and selection of the objects, the refusals, the matsize limit, and a failed run that leaves the old matrix and no temporary behind
use dissim_options
program define try
  capture noisily `0'
  display "r(" _rc ");"
end
generate p = z / 2
generate q = x / 10
* Conversion: z and b hold 0, 1 and 2; Jaccard counts any nonzero value.
matrix dissimilarity D = z b in 1/4, Jaccard
matrix list D
matrix dissimilarity D = z b in 1/4, Jaccard dissim(oneminus)
matrix list D
matrix dissimilarity D = z b in 1/4, Jaccard dissim(standard)
matrix list D
matrix dissimilarity E = z b in 1/4, Jaccard dissim(st)
display mreldif(D, E)
matrix dissimilarity D = p q in 1/2, Russell proportions
matrix list D
matrix dissimilarity D = p q in 1/2, Russell proportions dissim(oneminus)
matrix list D
matrix dissimilarity D = p q in 1/2, Russell proportions dissim(standard)
matrix list D
matrix dissimilarity D = x y in 4/7, L2
matrix dissimilarity E = x y in 4/7, L2 dissim(oneminus)
display mreldif(D, E)
try matrix dissimilarity D = x y, Jaccard dissim(one)
try matrix dissimilarity D = x y, Jaccard dissim(oneminus standard)
* Objects and their names.
matrix dissimilarity D = x in 1/2
matrix list D
matrix dissimilarity D = x if _n == 3 | _n == 7
matrix list D
matrix dissimilarity D = x y
matrix list D
matrix dissimilarity D = x y z, variables
matrix list D
matrix dissimilarity D = x y, names(id) L1
matrix list D
try matrix dissimilarity D = x y, names(g)
generate str33 s = "long"
try matrix dissimilarity D = x y, names(s)
try matrix dissimilarity D = x y, variables names(id)
* Refusals.
foreach m in correlation angular matching Jaccard Russell Hamann Dice antiDice Rogers Sneath Ochiai Yule Anderberg Kulczynski Gower2 Pearson Gower {
  try matrix dissimilarity D = x, `m'
}
try matrix dissimilarity D = x y, Russell variables
try matrix dissimilarity D = x y, variables observations
try matrix dissimilarity D = z b, allbinary
try matrix dissimilarity D = x z if x < 2, allbinary
try matrix dissimilarity D = p z, proportions
try matrix dissimilarity D = p z, allbinary proportions
try matrix dissimilarity D = x z, Gower allbinary
try matrix dissimilarity D = x z, Gower proportions
try matrix dissimilarity D = x y if x > 10
try matrix dissimilarity D = x y if x == 4
try matrix dissimilarity D = x, variables
try matrix dissimilarity D = x y, variables
sort g
try by g: matrix dissimilarity D = x y
try matrix dissimilarity _b = x y
try matrix dissimilarity D x y
try matrix dissimilarity 1D = x y
* A failure at any step leaves D and its names, and no "<mat1>".
matrix dissimilarity D = x y in 1/2
foreach bad in "x y, L(0.5)" "z b, allbinary" "x y, names(g)" "x, Jaccard" "x y if x > 10" {
  try matrix dissimilarity D = `bad'
}
matrix list D
matrix dir
display c(k)
* Gower keeps the observation with a missing value.
matrix dissimilarity D = x y in 2/4, Gower
matrix list D
* matsize bounds the objects: at most matsize - 1 of them.
drop _all
set matsize 40
set obs 40
forvalues j = 1/40 {
  generate v`j' = mod(_n * `j', 7)
}
try matrix dissimilarity D = v1 v2 in 1/39
display rowsof(D)
try matrix dissimilarity D = v1 v2
try matrix dissimilarity D = v1-v39, variables
display rowsof(D)
try matrix dissimilarity D = v1-v40, variables
