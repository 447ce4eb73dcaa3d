* uniform random numbers at the prompt: one stream with the command language's generator after a seed from either side, empty sizes, the state text read and set back, and the refusals
tovi uniformseed(123)
tovi u = uniform(1, 5)
tovi u
set seed 123
forvalues i = 1/5 {
	display uniform()
}
tovi uniformseed(-123)
tovi uniform(1, 5) == u
tovi t = uniformseed()
tovi r = uniform(0, 5)
tovi uniformseed(uniformseed())
tovi uniformseed() == t
tovi rows(r), cols(r)
tovi v = uniform(2, 3)
tovi rows(v), cols(v), all(v :>= 0), all(v :< 1)
tovi s = uniformseed()
tovi s
tovi sizeof(s) - 8
tovi a = uniform(1, 3)
tovi uniformseed(s)
tovi uniform(1, 3) == a
capture noisily tovi uniform(-1, 2)
display _rc
capture noisily tovi uniform(., 2)
display _rc
capture noisily tovi uniform(2, 2147483648)
display _rc
capture noisily tovi uniform((1, 2), 1)
display _rc
capture noisily tovi uniform("1", 1)
display _rc
tovi t = uniformseed()
capture noisily tovi uniformseed("Xabc")
display _rc
tovi uniformseed() == t
capture noisily tovi uniformseed((1, 2))
display _rc
tovi x = 1
capture noisily tovi uniformseed(&x)
display _rc
