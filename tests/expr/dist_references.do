* distribution functions against independently computed references
set obs 1
assert reldif(invnormal(0.975), 1.959963984540054) < 1e-14
assert reldif(lngamma(-0.5), 1.2655121234846454) < 1e-14
assert reldif(trigamma(0.5), 4.934802200544679) < 1e-10
assert reldif(Ftail(4,12,3.2), .0525798591570992) < 1e-13
assert reldif(ttail(7,1.5), .08864924349498502) < 1e-13
assert reldif(gammap(2.5,3), .6937810815867216) < 1e-13
assert reldif(invFtail(4,12,.05), 3.25916672690125) < 1e-10
assert reldif(invchi2(1,.95), 3.841458820694126) < 1e-10
assert reldif(invnormal(0.025), -1.959963984540054) < 1e-14
assert reldif(lngamma(0.5), 0.5723649429247001) < 1e-14
assert reldif(digamma(0.5), -1.96351002602102) < 1e-12
assert reldif(gammap(1,1), 1 - exp(-1)) < 1e-15
assert reldif(invbinomial(10,0,0.5), 0.0669670084631926) < 1e-13
display "all references met"
