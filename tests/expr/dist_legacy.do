* the legacy gamma, beta, F, t and binomial functions and their inverses keep their old values
set obs 1
assert reldif(_gammap_old(1,1), 1-exp(-1)) < 1e-14
assert reldif(chiprob(2,2), exp(-1)) < 1e-14
display _chi2_old(3,-1) " " dgammapdx(2,0) " " chiprob(3,-1) " " _chi2tail_old(3,-1)
display (dgammapdx(1,1) == exp(-1)) " " (dgammapdxdx(1,1) == -exp(-1))
display dgammapdx(1,0) " " dgammapdx(0.5,0) " " dgammapda(1e-8,1) " " dgammapdx(2,-1)
assert reldif(dgammapda(1.5,2), -.2774335642087104) < 1e-9
assert reldif(dgammapdada(1.5,2), -.0740933875) < 1e-9
assert reldif(dgammapdadx(1,1), 0.5772156649015329*exp(-1)) < 1e-11
assert abs(_gammap_old(2e13,2e13) - .5) < 1e-6
display _ibeta_old(1,1,0.3) " " _ibeta_old(2,3,0) " " _F_old(3,4,-1) " " _Binomial_old(10,11,0.3) " " _ibeta_old(2,3,1)
display _Ftail_old(1,1,1) " " _F_old(1,1,1) " " _ttail_old(1,0) " " _ttail_old(1,1) " " _ttail_old(1,-1) " " _Binomial_old(2.7,1.9,0.5)
display _ibeta_old(0,1,0.5) " " _Binomial_old(0,0,0.3) " " _Ftail_old(3,.,2) " " _Ftail_old(3,4,0)
assert reldif(_ibeta_old(2,3,.2), .1808) < 1e-13
assert reldif(_ibeta_old(2,3,.8), .9728) < 1e-13
assert reldif(_ibeta_old(5,5,.3), .09880866) < 1e-13
assert reldif(_ibeta_old(5,5,.7), .90119134) < 1e-13
display _invgammap_old(2,0) " " _invFtail_old(1,1,1) " " _invbinomial_old(10,0,0.3)
assert abs(_invF_old(1,1,0.5) - 1) < 1e-12
assert abs(_invttail_old(1,0.25) - 1) < 1e-12
assert abs(_invttail_old(1,0.75) + 1) < 1e-12
assert abs(_invibeta_old(1,1,0.3) - 0.3) < 1e-12
display _invbinomial_old(10,10,0.7) " " _invttail_old(5,0.5)
assert abs(_invchi2_old(2,0.5) - 2*ln(2)) < 1e-6
assert abs(_invchi2tail_old(2,0.5) - 2*ln(2)) < 1e-6
display (_invbinomial_old(10.9,3.7,0.4) == _invbinomial_old(10,3,0.4)) " " _invbinomial_old(0,0,0.3)
display _invgammap_old(2,1) " " _invFtail_old(1,1,0) " " _invibeta_old(2,3,0) " " _invibeta_old(2,3,1) " " _invchi2tail_old(2,0)
