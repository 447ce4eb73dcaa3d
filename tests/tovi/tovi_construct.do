* construction built-ins at the prompt: I() and the dimension rule with its order of checks, J() and J2() of every element type, pointer fills and their reference counts, a size the allocator cannot take, rowshape(), colshape(), diagonal() and _fillmissing()
tovi I(0)
tovi rows(I(0)), cols(I(0))
tovi I(2, 3)
tovi I(2.9)
capture noisily tovi I(-1)
display _rc
capture noisily tovi I(.)
display _rc
capture noisily tovi J(2147483648, 1, 0)
display _rc
capture noisily tovi J(2147483647.5, 1, 0)
display _rc
capture noisily tovi J(1, 1, (1,2))
display _rc
capture noisily tovi I("a")
display _rc
capture noisily tovi I("a", (1,2))
display _rc
capture noisily tovi I((1,2), "a")
display _rc
capture noisily tovi I(-1, .)
display _rc
capture noisily tovi I(., -1)
display _rc
tovi s = J(2, 2, "")
tovi eltype(s), orgtype(s)
tovi rows(s), cols(s), s == ("", "" \ "", "")
tovi z = J(0, 3, 1)
tovi eltype(z)
tovi rows(z), cols(z)
tovi J(2, 3, 1+2i)
tovi J(1, 2, -0.5)
tovi x = 5
tovi sys_linkcount(x)
tovi p = J(2, 2, &x)
tovi sys_linkcount(x)
tovi q = &x
tovi (p[1,1] == q, p[1,2] == q, p[2,1] == q, p[2,2] == q)
capture noisily tovi J2(&x, 2, 2)
display _rc
tovi J2("ab", 1, 3)
tovi J2(1-1i, 2, 1)
capture noisily tovi J(1e5, 1e5, 0)
display _rc
tovi rowshape((1,2,3,4,5,6), 2)
tovi colshape((1,2,3,4,5,6), 2)
tovi y = (1,2,3 \ 4,5,6)
capture noisily tovi rowshape(y, 4)
display _rc
capture noisily tovi colshape(y, 0)
display _rc
tovi r = rowshape(J(0,5,.), 0)
tovi rows(r), cols(r)
tovi r = rowshape(J(0,5,.), 5)
tovi rows(r), cols(r)
tovi rowshape(("a","b" \ "c","d"), 1)
tovi colshape((1+1i, 2 \ 3, 4-2i), 1)
tovi y
tovi diagonal((1,2,3,4,5 \ 6,7,8,9,10))
tovi diagonal((1+1i, 2 \ 3, 4-4i))
capture noisily tovi diagonal(("a","b" \ "c","d"))
display _rc
tovi _fillmissing(y)
tovi y
tovi c = (1+1i, 2)
tovi _fillmissing(c)
tovi c
tovi iscomplex(c)
tovi s = ("a", "bc")
tovi _fillmissing(s)
tovi s == ("", "")
tovi eltype(s)
tovi _fillmissing(p)
tovi p == J(2, 2, NULL)
tovi sys_linkcount(x)
