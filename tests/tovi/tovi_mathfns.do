* element-wise mathematics at the prompt: real results of real arguments, complex kernels, overflow and domain edges, missing values kept by the rounding functions, the remainder, the angle functions, round() of two conformable arguments and the refusals
tovi p = 4 * atanr(1)
tovi p == 3.141592653589793
tovi sqrt(-1)
tovi sqrt(-1+0i)
tovi sqrt((4, 9, ., .a))
tovi exp(710), exp(-710), exp(0)
tovi exp(1i * p)
tovi factorial(167) < ., factorial(168), factorial(2.5), factorial(-1), factorial(5)
tovi lnfactorial(5) == ln(120)
tovi trunc(.a), floor(.a), ceil(.a), round(.a)
tovi mod(.a, 2)
tovi trunc((2.7, -2.7)), floor((2.7, -2.7)), ceil((2.7, -2.7))
tovi round(2.5), round(-2.5), round(7, 0), round(1234, 100)
tovi mod(-1, 3), mod(5, 0), mod(5, -3), mod(7.5, 2)
tovi atan2(1, 0), atan2(0, 1) == p/2, atan2(-1, 0) == p
tovi arg(1i) == p/2, arg(-1+0i) == p
capture noisily tovi arg((1, 2))
display _rc
capture noisily tovi factorial(1i)
display _rc
capture noisily tovi asinr(2i)
display _rc
tovi asinr(1) == p/2, acosr(-1) == p, atanr(.), asinr(1.5)
tovi sin(1e18) < ., sin(1.1e18), cos(0), tan(0)
tovi ln(exp(2)), log(exp(2)), ln(0), ln(-1)
capture noisily tovi log("a")
display _rc
tovi lngamma(1), lngamma(2), lngamma(-2147483649)
tovi digamma(0), digamma(-1), trigamma(-1), comb(5, 2), comb(5, 6), comb(5.5, 2)
tovi floatround(0.1) == 0.1, floatround(1e39), floatround(.b)
tovi round((1.25, 2.5, 3.75), (0.5 \ 1))
capture noisily tovi mod((1, 2, 3), (1, 2))
display _rc
capture noisily tovi round("a")
display _rc
tovi x = (1, 4, 9)
tovi y = sqrt(x)
tovi x
tovi y
