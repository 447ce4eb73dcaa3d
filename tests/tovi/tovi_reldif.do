* relative differences at the prompt: equal operands and missing codes, the complex modulus, the largest difference, distance from symmetry and from the real part, and the refusals
tovi reldif(1, 1), reldif(., .), reldif(.a, .a), reldif(., .a), reldif(1, .)
tovi reldif(3, 1), reldif(-1, 1), reldif(1+1i, 1)
tovi reldif((1, 2 \ 3, 4), (1, 1 \ 1, 1))
capture noisily tovi mreldif((1, 2), (1, 2, 3))
display _rc
tovi mreldif(J(0, 3, 1), J(0, 3, 2)), mreldif((1, 5), (1, 2)), mreldif((1, .), (1, 2))
tovi mreldifsym((1, 2 \ 2, 1)), mreldifsym((1, 2 \ 3, 1)) == 1/3, mreldifsym((1, 1+1i \ 1-1i, 1))
capture noisily tovi mreldifsym((1, 2))
display _rc
tovi mreldifre((1, 2)), reldif(mreldifre(3+4i), 4/6) < 1e-15, mreldifre((C(., 3), 1+0i))
capture noisily tovi reldif("a", 1)
display _rc
