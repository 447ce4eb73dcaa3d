* matrix dissimilarity: the measure option is read from one table by minimum abbreviation without case, two measures or a bad power are refused, and a missing power is refused rather than raising every difference to it
use dissim_parse
program define try
  capture noisily `0'
  display "r(" _rc ");"
end
program define same
  args a b
  if mreldif(`a', `b') != 0 {
    display "`a' and `b' differ"
    exit 9
  }
end
quietly matrix dissimilarity R1 = x1-x3, L1
quietly matrix dissimilarity R2 = x1-x3, L2
quietly matrix dissimilarity R2s = x1-x3, L2squared
quietly matrix dissimilarity R3 = x1-x3, Lpower(3)
matrix dissimilarity D = x1-x3
same D R2
foreach m in manhattan MANHATTAN Manhat abs cityb l1 L(1) Lpower(1) {
  quietly matrix dissimilarity D = x1-x3, `m'
  same D R1
}
foreach m in L(2) Eucl euclidean {
  quietly matrix dissimilarity D = x1-x3, `m'
  same D R2
}
quietly matrix dissimilarity D = x1-x3, Lpower(2)
same D R2s
matrix dissimilarity D = x1-x3, L(3)
matrix R = D
matrix dissimilarity D = x1-x3, Lpow(3)
same D R3
* L(3) is the cube root of Lpower(3)
display reldif(R[1,2]^3, R3[1,2]) < 1e-14
try matrix dissimilarity D = x1-x3, Manha
try matrix dissimilarity D = x1-x3, L(0)
try matrix dissimilarity D = x1-x3, L(-2)
try matrix dissimilarity D = x1-x3, L(.)
try matrix dissimilarity D = x1-x3, Lpower(.a)
try matrix dissimilarity D = x1-x3, L(0.5)
try matrix dissimilarity D = x1-x3, Lpower(0.5)
try matrix dissimilarity D = x1-x3, L()
try matrix dissimilarity D = x1-x3, L(1 2)
try matrix dissimilarity D = x1-x3, L2 Jaccard
try matrix dissimilarity D = x1-x3, L1 Manhattan
try matrix dissimilarity D = x1-x3, L2s
try matrix dissimilarity D = x1-x3, Dic
try matrix dissimilarity D = x1-x3, Dice
try matrix dissimilarity D = x1-x3, nojaccard
try matrix dissimilarity D = x1-x3, angle angular
try matrix dissimilarity D = x1-x3, Hamman Hamann
matrix list R1
