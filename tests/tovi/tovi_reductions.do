* constants, logical reductions, missing counts and edits at the prompt: the machine constants, args() with optional arguments, swap() of two types, any(), all(), anyof() and allof() over empty and mixed types, missing counts of empty matrices, and _editmissing() and _editvalue() in place
tovi maxdouble() == 8.988465674311579e+307, maxdouble() < ., mindouble() == -maxdouble() * 2
tovi smallestdouble() == 4.4501477170144023e-308, smallestdouble() < 2.2250738585072014e-308 * 2
tovi
real scalar f(a, | b, c) return(args())
f(1), f(1, 2), f(1, 2, 3)
end
tovi a = (1, 2 \ 3, 4)
tovi b = ("x", "y", "z")
tovi swap(a, b)
tovi a
tovi b
tovi all(J(0,0,.)), any(J(0,0,.)), all((1, ., 2)), any((0, 0)), any((0, .a)), all((1, 0))
capture noisily tovi any("a")
display _rc
tovi anyof(J(0,0,.), J(0,0,.)), anyof(J(0,0,.), 1), anyof((1, 2), "a"), allof((1, 2), "a")
capture noisily tovi anyof((1, 2), (1, 2))
display _rc
tovi allof((1+0i, 1+0i), 1), anyof((1, 2), 1+1i), anyof((1, 2), 2+0i), anyof((., .a), .a)
tovi anyof(("a", ""), ""), allof(("a", "a"), "a"), allof(("a", "b"), "a")
tovi x = 1
tovi anyof((&x, NULL), &x), anyof((1, 2), &x)
tovi rowmissing(J(3,0,.))
tovi colmissing(J(0,2,.))
tovi rowmissing((1, ., .a \ 1, 2, 3)), rownonmissing((1, ., .a \ 1, 2, 3))
tovi colmissing((1, . \ ., .b)), colnonmissing((1, . \ ., .b))
tovi missing((1, ., C(.a, 1))), nonmissing((1, ., C(.a, 1)))
capture noisily tovi missing(("a"))
display _rc
tovi x = (1, ., .a)
tovi _editmissing(x, 0)
tovi x
tovi z = (1+1i, C(., 0))
tovi _editmissing(z, 2-2i)
tovi z
tovi _editmissing(z, .)
tovi z
capture noisily tovi _editmissing(z, "a")
display _rc
capture noisily tovi _editmissing(x, 1i)
display _rc
tovi s = ("a", "")
tovi _editvalue(s, "", "none")
tovi s
tovi y = (., .a, 1)
tovi _editvalue(y, ., 0)
tovi y
capture noisily tovi _editvalue(s, 1, "a")
display _rc
capture noisily tovi _editvalue(&x, 1, 2)
display _rc
