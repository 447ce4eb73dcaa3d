* sums and running sums at the prompt: the missing flag and its missing value, empty groups, overflow to missing, compensated against plain accumulation, complex parts, and the refusals
tovi rowsum((1, ., 2)), rowsum((1, ., 2), 1), rowsum((1, .a, 2), .), rowsum((1, ., 2), 0)
tovi colsum(J(0, 3, 1))
tovi rowsum(J(2, 0, 1))
tovi sum(J(0, 0, 1)), sum((-8e307, -8e307, -8e307)), sum((., .)), sum((1, 2 \ 3, 4))
tovi quadsum((1, 1e100, 1, -1e100)), sum((1, 1e100, 1, -1e100))
tovi sum(C((1, 2), (3, 4)))
tovi sum((1+1i, C(., 5), 2+2i)), sum((1+1i, C(., 5)), 1)
tovi x = (1, 2 \ 3, .)
tovi rowsum(x), quadrowsum(x), rowsum(x, 1)
tovi colsum(x) \ quadcolsum(x, 1)
capture noisily tovi rowsum("a")
display _rc
capture noisily tovi rowsum(x, (0, 0))
display _rc
capture noisily tovi rowsum(x, "0")
display _rc
tovi runningsum((1, ., 2))
tovi runningsum((1, ., 2), 1)
tovi runningsum((.a, 1))
tovi runningsum((-8e307, -8e307, -8e307, 1))
tovi r = runningsum(J(1, 0, .))
tovi rows(r), cols(r)
capture noisily tovi runningsum(J(0, 0, .))
display _rc
capture noisily tovi runningsum((1, 2 \ 3, 4))
display _rc
tovi quadrunningsum((1, 1e100, 1, -1e100)), runningsum((1, 1e100, 1, -1e100))
tovi runningsum((1+1i \ 2 \ C(., 3) \ 4-1i))
tovi y = J(1, 3, 0)
tovi _runningsum(y, (1, 2, 3))
tovi y
tovi _quadrunningsum(y, (1, ., 3), 1)
tovi y
capture noisily tovi _runningsum(y, (1 \ 2 \ 3))
display _rc
tovi s = ("a", "b", "c")
capture noisily tovi _runningsum(s, (1, 2, 3))
display _rc
