* complex parts and the absolute value at the prompt: missing codes carried into both parts, conformable real and imaginary parts, the modulus, and the refusals
tovi conj(C(1, .a))
tovi Re(conj(C(1, .a))), Im(conj(C(1, .a)))
tovi conj(1+2i)
tovi conj((1, 2))
tovi Im((1, .))
tovi Im(C(.b, 5))
tovi Re(C(1, .c)), Im(C(1, .c))
tovi Re(C(.a, .c)), Im(C(.a, .c))
tovi z = C((1,2,3), 0)
tovi eltype(z), orgtype(z)
tovi z
tovi C((1,2), (1\2))
capture noisily tovi C((1,2), (1,2,3))
display _rc
capture noisily tovi C("a")
display _rc
capture noisily tovi C("a", 1)
display _rc
capture noisily tovi conj("a")
display _rc
tovi C(1+1i)
tovi Re(3-4i), Im(3-4i), Re(5)
tovi abs((-2, .a, 3))
tovi abs(3+4i), abs(C(1, .)), abs(-0.5)
capture noisily tovi abs("a")
display _rc
tovi w = (1-1i, -2+3i)
tovi v = conj(w)
tovi w
tovi v
