* select() at the prompt: missing values choose, rows or columns by the selector's shape, the scalar cases, refusals, and strings kept apart from the source
tovi select((1,2\3,4\5,6), (1\0\.))
tovi select((1,2,3), (0,1,1))
tovi x = select(5, 0)
tovi rows(x), cols(x)
tovi select(5, 1)
tovi x = select((1,2,3), 0)
tovi rows(x), cols(x)
tovi x = select((1\2\3), 0)
tovi rows(x), cols(x)
tovi select((1\2\3), 1)
tovi select((1+1i, 2, 3-2i), (1, 0, 1))
capture noisily tovi select((1,2,3), (1\1))
display _rc
capture noisily tovi select((1,2\3,4), (1,2\3,4))
display _rc
capture noisily tovi select((1,2\3,4), 1)
display _rc
capture noisily tovi select((1,2), ("1", "0"))
display _rc
tovi s = ("a", "b" \ "c", "d" \ "e", "f")
tovi t = select(s, (0\1\1))
tovi t[1, 1] = "changed"
tovi s
tovi t
