* uniform generator: start-up state, seeds and state texts, right-to-left draws; the legacy generator
display c(seed)
display uniform()*4294967296 == 588342137
display uniform()*4294967296 == 2762611733
display uniform()*4294967296 == 2395740038
set seed 123456789
display c(seed)
display uniform()*4294967296 == 588342137
display uniform()*4294967296 == 2762611733
display uniform()*4294967296 == 2395740038
set seed 5
display c(seed)
display uniform()*4294967296 == 1707215448
display uniform()*4294967296 == 1814081068
display uniform()*4294967296 == 291925458
set seed -5
display c(seed)
set seed 5.9
display c(seed)
set seed 0
display c(seed)
display uniform()*4294967296 == 2086746439
display uniform()*4294967296 == 3454690959
display uniform()*4294967296 == 1454316569
set seed -2147483648
display c(seed)
display uniform()*4294967296 == 4234230087
display uniform()*4294967296 == 1307207311
display uniform()*4294967296 == 3601800217
set seed 42
display uniform() + uniform() + uniform() + uniform() + uniform() + uniform() + uniform() > 0
display c(seed)
display uniform()*4294967296 == 3740340511
display uniform()*4294967296 == 2817729879
set seed X8424965b77892e2d756e7b4b7fe9181f1a4f
display uniform()*4294967296 == 3740340511
display uniform()*4294967296 == 2817729879
set seed 123456789
display cond(1,uniform(),uniform())*4294967296 == 2762611733
display uniform0()*2147483648
set seed0 0
version 3.1: display uniform()*2147483648
set seed0 0
display uniform0()*2147483648
set seed 123456789
do funcs_rng.steps.txt, nostop
