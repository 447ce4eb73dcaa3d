* the hypergeometric function, Bessel polynomials, expected reciprocal counts and absolute normal moments
set obs 1
display _hyp2f1(0) " " _hyp2f1(1.5) " " _hyp2f1(.)
assert reldif(_hyp2f1(0.5), 1.086517930685953) < 1e-14
assert reldif(_hyp2f1(-0.5), 0.9442458780592679) < 1e-14
assert reldif(_hyp2f1(1), 1.368926811959451) < 1e-14
assert reldif(_hyp2f1(-3), .7997297571779189) < 1e-13
display _lnbk(2,0) " " _lnbk(2,1) " " _lnbk(0,50) " " _dibk(2,1) " " _tribk(2,1) " " (_lnbk(2,2.9) == _lnbk(2,2))
display (_lnbk(2,2) == ln(3)) " " (_dibk(2,2) == 1/3) " " (_dibk(2,3) == 15/19) " " (E1overkHyp(10,3,10) == 1/3)
assert reldif(_tribk(2,3), -111/361) < 1e-15
assert reldif(_tribk(2,2), -1/9) < 1e-15
assert reldif(E1overkBin(10,5,2), 5/6) < 1e-14
assert reldif(E1overkHyp(10,8,5), 139/540) < 1e-14
assert reldif(E1overkHyp(10,5,2), 6/7) < 1e-14
display E1overkBin(10,5,1) " " E1overkBin(10,10,4) " " E1overkHyp(10,1,4)
display _lnbk(-1,2) " " _lnbk(1,70000) " " E1overkBin(10,5,11) " " E1overkBin(10,5.5,2) " " _lnbk(1,200) " " _dibk(1,200) " " _tribk(1,200)
assert reldif(_Eabsk(0,1,1), sqrt(2/_pi)) < 1e-14
display _Eabsk(0,1,2) " " _Eabsk(2,3,0) " " _Eabsk(0,0,1)
assert reldif(_Eabsk(1,1,1), 1.166630941175373) < 1e-12
assert reldif(_Eabsk(0.5,2,1.5), 2.546291294037766) < 1e-12
assert reldif(_Eabsk(0.5,2,4), 54.0625) < 1e-13
display "special functions met"
