* _kalman1: a local-level and an AR(2) model with an exogenous variable against exact rationals (tools/kalman_reference.py), the options, the likelihood of e = 0, and the refusals that leave Xi and P as they were
program define near
  args what got want tol
  quietly count if !(abs(`got' - `want') <= `tol' * max(abs(`want'), 1e-300)) & !(`got' == 0 & `want' == 0)
  if r(N) > 0 {
    display "`what': " r(N) " observations differ"
    exit 9
  }
end
program define try
  capture noisily `0'
  display "r(" _rc ");"
end
drop _all
quietly do kalman.values.txt
sort t
char _dta[_TStvar] t
gen double yh = .
gen double ms = .
gen double l = .
* the local-level model
matrix F = (1)
matrix Q = (0.5)
matrix A = (0)
matrix colnames A = _cons
matrix H = (1)
matrix Xi = (0)
matrix R = (1)
matrix P = (10)
matrix M = (0)
_kalman1 yh ms l : y F M Q A H Xi M R P
near "local level yhat" yh yhat1 1e-12
near "local level mse" ms mse1 1e-12
near "local level ll" l ll1 1e-12
display mreldif(Xi, rXi1) < 1e-12 " " mreldif(P, rP1) < 1e-12 " " l[7] " " (yh[7] < .)
* the AR(2) state with x and _cons in A
matrix F = (0.5, 0.3 \ 1, 0)
matrix Q = (1, 0 \ 0, 0)
matrix A = (0.7, 2)
matrix colnames A = x _cons
matrix H = (1 \ 0)
matrix Xi = (0 \ 0)
matrix R = (0.25)
matrix P = (2, 0.5 \ 0.5, 2)
_kalman1 yh ms l : y F M Q A H Xi M R P
near "AR(2) yhat" yh yhat2 1e-12
near "AR(2) mse" ms mse2 1e-12
near "AR(2) ll" l ll2 1e-12
display mreldif(Xi, rXi2) < 1e-12 " " mreldif(P, rP2) < 1e-12
* p0: the given Xi and P are the first prediction; primeiter(3) adds three steps
matrix F = (0.5)
matrix Q = (1)
matrix A = (0)
matrix colnames A = _cons
matrix H = (1)
matrix R = (1)
matrix Xi = (4)
matrix P = (2)
_kalman1 yh ms l : y F M Q A H Xi M R P in 1, p0
display yh[1] " " ms[1]
matrix Xi = (4)
matrix P = (2)
_kalman1 yh ms l : y F M Q A H Xi M R P in 1
display yh[1] " " ms[1]
matrix Xi = (4)
matrix P = (2)
_kalman1 yh ms l : y F M Q A H Xi M R P in 1, p0 primeiter(3)
display yh[1] " " ms[1]
* stateonly still writes ll; e = 0 with variance 1 gives -ln(2 pi)/2
matrix Xi = (0.262)
matrix P = (0)
matrix Q = (0)
matrix F = (1)
_kalman1 yh ms l : y F M Q A H Xi M R P in 1, p0 stateonly
display %12.10f l[1] " " el(Xi, 1, 1)
* refusals: Xi and P stay as they were
matrix Xi = (1)
matrix P = (1)
matrix H2 = (1, 1)
matrix B = (1, 2 \ 3, 4)
matrix A2 = (1 \ 2)
matrix Az = (1)
matrix colnames Az = zz
try _kalman1 yh ms l y F M Q A H Xi M R P
try _kalman1 yh ms l : nosuch F M Q A H Xi M R P
try _kalman1 yh ms l : y F M Z A H Xi M R P
try _kalman1 yh ms l : y F M Q A B Xi M R P
try _kalman1 yh ms l : y F M Q A H Xi M R B
try _kalman1 yh ms l : y B M Q A H Xi M R P
try _kalman1 yh ms l : y F M Q A H Xi M B P
try _kalman1 yh ms l : y F M B A H Xi M R P
try _kalman1 yh ms l : y F M Q A H2 Xi M R P
try _kalman1 yh ms l : y F M Q A2 H Xi M R P
try _kalman1 yh ms l : y F M Q Az H Xi M R P
* a 1 x 1 first matrix of a product, and P with fewer rows than H
matrix X2 = (1 \ 2)
matrix Hc = (1 \ 0)
matrix Pw = (1, 1)
try _kalman1 yh ms l : y F M Q A H X2 M R P
try _kalman1 yh ms l : y F M Q A Hc X2 M R B
try _kalman1 yh ms l : y F M Q A Hc X2 M R Pw
display el(Xi, 1, 1) " " el(P, 1, 1)
matrix dir
