* binormal(h,k,r): the closed forms at h = k = 0, a correlation beyond 1, the tails, r = -1 and a missing argument, and the same values in generate as in display
foreach r in -0.9 -0.5 0 0.5 0.9 {
  display %20.16f binormal(0,0,`r') "  " %20.16f 0.25 + asin(`r')/(2*_pi) "  " reldif(binormal(0,0,`r'), 0.25 + asin(`r')/(2*_pi)) < 1e-15
}
display binormal(0,0,1.0000001)
display binormal(0,0,-1.0000001)
display binormal(-9,0.5,0.3) " " binormal(-9,9,-0.7)
display binormal(9,-1.2,0.4) == normal(-1.2) " " binormal(9,1.5,0.99) == normal(1.5)
display binormal(1,-1,-1) " " binormal(1,0.5,-1) == normal(1) + normal(0.5) - 1
display binormal(.,0,0) " " binormal(0,.a,0) " " binormal(0,0,.)
set obs 5
generate double p = binormal(0,0,0.5)
generate double h = _n - 3
generate double q = binormal(h,0.4,0.5)
count if p == binormal(0,0,0.5)
forvalues i = 1/5 {
  display %20.16f q[`i'] "  " %20.16f binormal(`i' - 3,0.4,0.5) "  " q[`i'] == binormal(`i' - 3,0.4,0.5)
}
