* elementary functions: "." outside the domain, exact powers, bounds of the logit family
display sqrt(-0.0001)
display ln(0)
display exp(709.0001)
display 0^-1
display (-8)^(1/3)
display 10^400
display asin(1.0000001)
display acos(-1.5)
display sin(2e18)
display logit(0)
display exp(709) < .
display 0^0
display 2^64 == 18446744073709551616
display 1.001^3 == 1.001*1.001*1.001
display asin(-1) == -_pi/2
display tan(_pi/2) > 1e16
display invlogit(800)
display atanh(0.5) == ln(3)/2
display exp(-709.0001)
display (-2)^3
display invlogit(-800)
display tanh(-800)
