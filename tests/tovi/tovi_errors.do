* stopping and raising errors at the prompt: exit() with and without a code, error() printing a return code's message and going on, _error() with a code, a message or both, and the refusals of each
capture noisily tovi exit(459)
display _rc
capture noisily tovi exit()
display _rc
capture noisily tovi exit(-1)
display _rc
capture noisily tovi exit(.)
display _rc
tovi error(198)
tovi error(2.6)
tovi error(0)
tovi real scalar f(x) return(_error(x))
capture noisily tovi f(3300)
display _rc
capture noisily tovi _error("abc")
display _rc
capture noisily tovi _error("")
display _rc
capture noisily tovi _error("x" * 101)
display _rc
capture noisily tovi _error("x" * 100)
display _rc
capture noisily tovi _error(459, "abc")
display _rc
capture noisily tovi _error(0)
display _rc
capture noisily tovi _error(-3)
display _rc
capture noisily tovi _error(0, "x")
display _rc
capture noisily tovi _error(3, 5)
display _rc
capture noisily tovi _error((1, 2))
display _rc
capture noisily tovi _error(1i)
display _rc
capture noisily tovi error("a")
display _rc
