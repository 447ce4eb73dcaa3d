* noncentral chi-squared, beta and F: bounds, references, and quantiles beyond x = 1418
set obs 1
display nchi2(2,1,0) " " nchi2(2,1,-1) " " invnchi2(3,2,0) " " nchi2(2,1,1e6) " " invnchi2(3,2,1)
display (nchi2(2,0,2) == chi2(2,2)) " " (invnchi2(3,0,0.5) == invchi2(3,0.5)) " " (nchi2(2.000001,1,1) == nchi2(2,1,1))
display nchi2(2.5,1,1) " " nchi2(0,1,1) " " nchi2(201,1,1) " " nchi2(2,1001,1) " " nchi2(2,-1,1)
assert abs(nchi2(5,3,10) - .7172368464311432) < 1e-9
assert reldif(invnchi2(3,2,0.5), 4.137515123399117) < 1e-8
assert abs(_invnchi2_old(3,2,0.5) - 4.1375) < 1e-3
assert abs(nchi2(200,1000,1419) - .999237300760224) < 1e-9
assert reldif(invnchi2(200,1000,0.9999), 1459.098971754208) < 1e-8
display _invnchi2_old(200,1000,0.9999)
display (npnchi2(3,2,chi2(3,2)) == 0) " " npnchi2(3,2,nchi2(3,1000,2)/2)
assert abs(nchi2(3, npnchi2(3,2,0.3), 2) - 0.3) < 1e-6
assert abs(nchi2(3, npnchi(3,2,0.3), 2) - 0.3) < 1e-5
display nibeta(2,3,4,0) " " invnFtail(3,10,5,1) " " nibeta(2,3,4,1) " " nFtail(3,10,5,0) " " (nibeta(2,3,0,0.4) == ibeta(2,3,0.4))
display nibeta(2,3,1000.5,0.4) " " invnFtail(3,10,5,0) " " _invnibeta_old(2,3,4,0) " " _invnibeta_old(2,3,4,1) " " nFden(3,10,5,-1)
display invnibeta(2,3,4,0) " " invnibeta(2,3,4,1)
assert abs(nibeta(2,3,4,0.4) - .2283871374550893) < 1e-9
assert abs(nFtail(3,10,5,2) - .6038939211084223) < 1e-9
assert reldif(invnibeta(2,3,4,0.3), .4503938672755494) < 1e-8
assert reldif(invnFtail(3,10,5,0.3), 3.804908320405688) < 1e-8
assert abs(_invnibeta_old(2,3,4,0.3) - .4503938672755494) < 1e-6
assert abs(_invnFtail_old(3,10,5,0.3) - 3.804908320405688) < 1e-5
assert reldif(nbetaden(2,3,0,0.4), betaden(2,3,0.4)) < 1e-15
assert nbetaden(2,3,4,0.4) > 0 & nFden(3,10,5,2) > 0
display "noncentral references met"
