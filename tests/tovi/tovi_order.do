* order() and _collate() at the prompt: ascending and descending keys, strings by bytes, missing codes last, complex by modulus, ties reproducible under sortseed, the refusals, and rows moved in place
tovi order((3\1\2), 1)
tovi order((3\1\2), -1)
tovi order(("b"\"a"\"ab"\""), 1)
tovi order((1,2\1,1\0,5), (1,-2))
tovi order((.\1\.a), 1)
tovi order((3+4i\1), 1)
tovi x = order(J(0,2,1), 1)
tovi rows(x), cols(x)
tovi order((5\4\3), J(1,0,.))
set sortseed 1
tovi order(J(5,1,1), 1)
set sortseed 1
tovi order(J(5,1,1), 1)
capture noisily tovi order((1,2), 0)
display _rc
capture noisily tovi order((1,2), 0.5)
display _rc
capture noisily tovi order((1,2), 3)
display _rc
capture noisily tovi order((1,2), -3)
display _rc
capture noisily tovi order((1,2), J(1,500,1))
display _rc
capture noisily tovi order((1,2), (1\2))
display _rc
capture noisily tovi order((1,2), ("1"))
display _rc
capture noisily tovi order(&1, 1)
display _rc
tovi X = ("a", "1" \ "b", "2" \ "c", "3")
tovi _collate(X, (3\1\2))
tovi X
tovi Z = (1+1i \ 2+2i \ 3+3i)
tovi _collate(Z, (3\1\2))
tovi Z
capture noisily tovi _collate(X, (1\1\2))
display _rc
capture noisily tovi _collate(X, (0\1\2))
display _rc
capture noisily tovi _collate(X, (1,2,3))
display _rc
capture noisily tovi _collate(X, (1\2))
display _rc
tovi X
tovi Y = (3, 1 \ 1, 2 \ 2, 3 \ 1, 1)
tovi _collate(Y, order(Y, (1, 2)))
tovi Y
