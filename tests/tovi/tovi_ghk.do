* ghalton() gives the exact Halton points and refuses a function, a fractional or small base and a start at 1; _ghk() settles missing and far limits without drawing, reduces to one normal probability, drops a dependent variable, and pairs antithetic Hammersley-type draws
tovi ghalton(5, 2, 0)'
tovi ghalton(5, 3, 0)' :== (1/3, 2/3, 1/9, 4/9, 7/9)
tovi ghalton(5, 3, 0)'
capture noisily tovi ghalton(1, 2.5, 0)
capture noisily tovi ghalton(1, 2, 1)
capture noisily tovi ghalton(1, 1, 0)
capture noisily tovi ghalton(J(0, 1, 0), 2, 0)
tovi p = _ghk((., .), (1, .5 \ .5, 1), 1)
tovi *p[1], *p[4]
tovi p = _ghk((-60, 1), (1, .5 \ .5, 1), 1)
tovi *p[1], *p[4]
tovi p = _ghk((0.3, .), (4, .5 \ .5, 1), 1)
tovi *p[1], *p[4], *p[3], *p[1]==(normal(0.15), 0)
tovi p = _ghk((0.3, 0.2, 0.5), (1, .5, .2 \ .5, 1, .3 \ .2, .3, 1), (2, 1, 1000))
tovi *p[1]
tovi *p[5]
tovi *p[6]
tovi p = _ghk((0.3, 0.2, 0.5), (1, 1, .2 \ 1, 1, .2 \ .2, .2, 1), (1, 1, 10))
tovi *p[1], *p[4]
tovi *p[2]
tovi *p[3]
tovi p = _ghk((0.3, 0.2), (1, .5 \ .5, 1), (2, 2, 4, 0, 1))
tovi *p[7]
capture noisily tovi _ghk((0, 0), (1, 0 \ 0, 1), (1, 4))
capture noisily tovi _ghk((0, 0), (1, . \ 0, 1), 1)
capture noisily tovi _ghk((0, 0), (-1, 0 \ 0, -1), 1)
