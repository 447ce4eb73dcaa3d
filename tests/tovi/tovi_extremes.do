* extremes and ranked values at the prompt: missing values skipped or compared above every number, empty groups, the modulus of complex elements, minindex() with ties, maximums, a missing and a fractional k, and the refusals
tovi rowminmax((3, ., 1)), rowminmax((3, ., 1), 1), rowminmax((.b, .a), 1), rowminmax((., .))
tovi colminmax(J(0, 2, 1))
tovi colminmax(J(0, 2, 1), 1)
tovi minmax(J(0, 0, 1)) \ minmax((4, -2 \ 7, .)) \ minmax((4, -2 \ 7, .), 1)
tovi colminmax((1, 5 \ 3, 2 \ 2, .z))
capture noisily tovi rowminmax(C(1, 1))
display _rc
capture noisily tovi rowminmax((1, 2), (1, 1))
display _rc
tovi rowmaxabs((-5, 3, .)), rowmaxabs((., .a)), rowmaxabs(3+4i)
tovi rowmaxabs(J(2, 0, 1))
tovi colmaxabs(J(0, 3, 1))
tovi colmaxabs((1, -7 \ -3, 2+0i))
capture noisily tovi rowmaxabs("a")
display _rc
tovi i = .
tovi w = .
tovi minindex((3, 1, 2, 1), 2, i, w)
tovi i
tovi w
tovi minindex((3, 1, 2, 1), -1, i, w)
tovi i, w
tovi minindex((3, 1, 2, 1), ., i, w)
tovi i
tovi w
tovi minindex((., .a), 1, i, w)
tovi rows(i), cols(i), rows(w), cols(w)
tovi minindex((3, 1, 2, 1), 0.7, i, w)
tovi rows(i), cols(i), rows(w), cols(w)
tovi minindex((3 \ 1 \ 2 \ 1), 10, i, w)
tovi w
tovi minindex((3, -1, ., 2, -1), -2, i, w)
tovi i
tovi w
capture noisily tovi minindex((1, 2 \ 3, 4), 1, i, w)
display _rc
capture noisily tovi minindex((1, 2), (1, 2), i, w)
display _rc
