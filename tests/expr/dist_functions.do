* distribution functions: exact boundary values, domain errors give ".", old names under old versions
display invnormal(0.5) " " invnorm(0.5)
display lngamma(1) " " lngamma(2) " " lnfactorial(0) " " lnfactorial(5) == ln(120) " " lnfactorial(2.000001) == lnfactorial(2)
display digamma(1) == -0.5772156649015329
display %15.0g trigamma(1)
display invnormal(0) " " invnormal(1) " " invnormal(-0.1) " " invnormal(.a) " " lngamma(0) " " lngamma(-40) " " lngamma(-3e9) " " lngamma(3e305)
display lnfactorial(2.5) " " lnfactorial(-1) " " digamma(0) " " digamma(-2) " " digamma(-2e7) " " trigamma(0) " " trigamma(1e-200)
display gammap(2,0) " " invgammap(2,0) " " invgammaptail(2,1) " " gammaden(2,1,0,0) " " gammaden(2,3,5,4)
display gammaptail(2,0) " " chi2tail(2,-1) " " gammaden(1,1,0,0)
display gammap(1e-11,1) " " gammap(2e17,1) " " chi2(2,.) " " chi2(1e-10,1) " " invgammap(2,1) " " invgammaptail(2,0) " " gammaden(0.5,1,0,0)
display invgammaptail(1e17,1e-10)
version 6: display abs(invchi(1,0.05)-invchi2tail(1,0.05)) < 1e-10
display invchi(1,0.05)
