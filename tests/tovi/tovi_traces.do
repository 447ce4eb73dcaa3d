* traces of quadratic forms and Chebyshev series at the prompt: diagonals left out, missing elements, the Chebyshev polynomials on an interval, points outside it, invalid coefficients and bounds, and the refusals
tovi trace_ABBAV(I(2), I(2), (1 \ 2)), trace_AVBV(I(2), I(2), (1 \ 2))
tovi trace_AVBV((0, 1 \ 1, 0), (0, 1 \ 1, 0), (2 \ 3))
tovi trace_ABBAV((1, . \ 0, 1), I(2), (1 \ 2))
tovi trace_ABBAV((1, 2 \ 3, 4), (0, 1 \ 1, 2), (1 \ 2))
capture noisily tovi trace_ABBAV(I(2), I(2), (1, 2))
display _rc
capture noisily tovi trace_AVBV(I(2), I(3), (1 \ 2))
display _rc
tovi chebyeval(4, -1, 1, (0, 0.5))
tovi chebyeval((1, 1), -1, 1, 0.5)
tovi chebyeval((0, 0, 1), 0, 1, (0, 0.5, 1))
tovi chebyeval((1, 2), 1, 1, (0, 1)), chebyeval((1, .), 0, 1, (0, 1)), chebyeval((1, 2), 0, 1, (2, .))
capture noisily tovi chebyeval(J(1, 0, .), 0, 1, 1)
display _rc
capture noisily tovi chebyeval((1, 2), 0, 1, J(0, 0, .))
display _rc
capture noisily tovi chebyeval((1, 2), 0, (1, 2), 1)
display _rc
capture noisily tovi chebyeval((1 \ 2), 0, 1, 1)
display _rc
capture noisily tovi chebyeval((1, 2), 0, 1, "a")
display _rc
