* a Break during complete linkage or SLINK gives r(1), no result variable and no triangle left
set obs 10000
generate x1 = mod(_n * 7919, 10007) / 100
generate x2 = mod(_n * 104729, 10009) / 100
generate x3 = mod(_n * 1299709, 10037) / 100
program hier
  _cluster x1-x3 in 1/3000, L2 complete idvar(id) ordvar(o) hgtvar(h) phtvar(p)
end
program slink
  forvalues i = 1/100 {
    _cluster x1-x3, L2 single idvar(id) ordvar(o) hgtvar(h) pivar(pi) lamvar(lam)
    drop id o h pi lam
  }
end
capture noisily hier
display "hier " _rc " " c(k)
capture noisily slink
display "slink " _rc " " c(k)
_cluster x1-x3 in 1/5, L2 complete idvar(id) ordvar(o) hgtvar(h) phtvar(p)
display c(k)
