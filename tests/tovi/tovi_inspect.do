* inspection built-ins at the prompt: dimensions of empty matrices, organisations by shape, element types and their predicates, the missing value of each type, real values of complex matrices, reference counts, sizes and the speed preference
tovi rows(J(0,3,.)), cols(J(0,3,.)), length(J(0,3,.))
tovi orgtype(J(1,0,.)), orgtype(J(0,1,.)), orgtype(J(0,0,.))
tovi orgtype(5), orgtype((1,2)), orgtype((1\2))
tovi x = 1
tovi eltype(1), eltype(1i), eltype("a"), eltype(&x)
tovi isreal(1), isreal(1i), isreal("a"), isreal(&x)
tovi isstring(1), isstring(1i), isstring("a"), isstring(&x)
tovi iscomplex(1), iscomplex(1i), iscomplex("a"), iscomplex(&x)
tovi ispointer(1), ispointer(1i), ispointer("a"), ispointer(&x)
tovi m = missingof(1i)
tovi eltype(m), orgtype(m)
tovi m
tovi m = missingof("abc")
tovi eltype(m), orgtype(m)
tovi m == ""
tovi missingof((1,2\3,4))
tovi missingof(&x) == NULL
tovi isrealvalues((1+0i, 2)), isrealvalues((1, 2+1e-300i)), isrealvalues((1, 2))
capture noisily tovi isrealvalues("a")
display _rc
capture noisily tovi isrealvalues(&x)
display _rc
tovi sizeof(J(2,3,0)), sizeof(("abc", "")), sizeof(J(2,2,1i))
* a temporary is held by its slot alone; a global at the prompt by the
* dictionary and by the statement that names it besides, as a function's
* external is by the dictionary and the function; a local by its function
* alone; between statements the dictionary holds the only reference
tovi sys_linkcount(J(2,2,0))
tovi sys_linkcount(x)
tovi
real scalar lc()
{
	real matrix y
	y = J(2,2,0)
	return(sys_linkcount(y))
}
lc()
real scalar lcx()
{
	external real scalar x
	return(sys_linkcount(x))
}
lcx()
tovi describe x, linkcount
end
set tovifavor speed
tovi favorspeed()
set tovifavor space
tovi favorspeed()
