* storing into the dataset from Tovi: conversion to each storage type, texts cut to the width, type mismatches left alone, cells outside the data, select variables, shapes refused before any cell is written, and the change counter untouched
drop _all
set obs 5
generate byte b = _n
generate str3 s = ""
generate double x = _n
generate touse = mod(_n, 2)
tovi nv_updata(0)
tovi _nv_store(1, 1, 3.9)
tovi _nv_store(2, 1, 200)
tovi _nv_store(3, 1, .b)
tovi _nv_store(4, 1, -3.9)
tovi _nv_sstore(1, 2, "abcdef")
tovi _nv_sstore(2, 2, "z")
tovi _nv_sstore(1, 3, "text")
tovi _nv_store(1, 2, 5)
tovi _nv_store(6, 1, 1)
tovi _nv_store(1, 0, 1)
tovi _nv_store(., 1, 1)
tovi _nv_sstore(6, 2, "q")
capture noisily tovi _nv_store(1, "b", 1)
capture noisily tovi _nv_store(1, 1, "1")
capture noisily tovi _nv_sstore(1, 2, 1)
capture noisily tovi _nv_store(1, 1, (1, 2))
list
tovi nv_store(., "x", (0\0\0\0\0))
capture noisily tovi nv_store(., "x", 9)
capture noisily tovi nv_store(., "x", (1\2\3\4))
capture noisily tovi nv_store(., ("x", "b"), (1\2\3\4\5))
capture noisily tovi nv_store(., "x", 0, (1\2\3\4\5))
capture noisily tovi nv_store(., "x", "zz", (1\2\3\4\5))
capture noisily tovi nv_store(., "s", ("a"\"b"\"c"\"d"\"e"))
capture noisily tovi nv_sstore(., "s", (1\2\3\4\5))
capture noisily tovi nv_store((4, 2), "x", J(0, 1, .))
list
tovi nv_store(., "x", "touse", (10\30\50))
capture noisily tovi nv_store(., "x", "touse", (1\2\3\4\5))
tovi nv_store((2 \ 2 \ 4), "x", (7\8\9))
tovi nv_sstore((4, 5), ("s", "s"), ("p", "q" \ "r", ""))
list
tovi nv_store((5, 4), "x", J(0, 1, .))
tovi nv_store(., "x", "", (1\2\3\4\5))
tovi nv_store(3, "x", ., 33)
list
tovi nv_updata()
