* tovi statements at the console: values shown as scalars, boxed matrices and lists, functions, error tracebacks and return codes
tovi 1+2
tovi 1/3
tovi "abc"
tovi 1-2i
tovi 3i
tovi 4+0i
tovi (1+2i)*(3+4i)
tovi x = 5
tovi x
tovi (void) x
tovi VOID
tovi (1,2\3,4)
tovi (1,0\0,1)
tovi 1..30
tovi ("a" * 80, "b")
tovi ("a","b"\"c","d")
tovi (1+2i, 3\ 4, 5-1i)
tovi (1, 2+1i\ 2-1i, 3)
tovi (1, 2+1i\ 2+1i, 3)
tovi (.a, 1e300, -1.5e-10, 123456789012)
tovi J = (1,2,3\4,5,6); J[2,3]; J[|1,2 \ 2,3|]
tovi J'
tovi J[1,.]
tovi J[(2\1),(3,1)]
tovi function g(x) return((1,2) :+ x)
tovi g(3)
capture noisily tovi g((1,2,3))
display _rc
capture noisily tovi (1,2)*(3,4)
display _rc
capture noisily tovi (1,2)+1
display _rc
capture noisily tovi function g(x) return(x)
display _rc
tovi real scalar function f1(x) {
x = 1
}
capture noisily tovi f1(2)
display _rc
capture noisily tovi nosuch(1)
display _rc
tovi function h(x) return(x)
capture noisily tovi h(1,2)
display _rc
capture noisily tovi function f2(x) {
real scalar y
real scalar y }
display _rc
capture noisily tovi "abc
display _rc
tovi 1 /* a /* b */ c */ + 1
tovi 1 /* a /* b */ c
*/ + 2
tovi function f3(x) {
real scalar y
return(x)
}
tovi f3(8)
tovi struct S {
real scalar a
}
tovi function mk() {
struct S colvector s
s = S(2)
s[1].a = 1
s[2].a = 2
return(s)
}
tovi s = mk()
tovi p = (pointer) s; q = (pointer) s
tovi p == q, p[1] == q[1], p[1] == p[2], p[2] != NULL
tovi (pointer) p == p
