* distribution built-ins at the prompt: argument order, missing guards, the two- and three-argument densities, conformability, refusals and the version rule of invbinomial
tovi chi2(2, 3)
display chi2(2, 3)
tovi F(1, 2, .), Ftail(., 2, 3), F(1, 2, -1), Ftail(1, 2, -1)
tovi normalden(1, 2) == normalden(1)/2, normalden(2, 0, 2) == normalden(1)/2
tovi normalden(1, 0), lnnormalden(1, 0), normalden(.a)
tovi lnnormalden(1, 2) == lnnormalden(1) - ln(2), lnnormalden(2, 0, 2) == lnnormalden(1) - ln(2)
tovi Binomial(10, 3, 0.5) == binomialtail(10, 3, 0.5), binomial(10, 3, 0.5)
display binomialtail(10, 3, 0.5)
tovi chi2((1, 2, 3), (1\2\3\4\5))
tovi ttail(10, 2), invttail(10, 0.05)
display ttail(10, 2)
display invttail(10, 0.05)
tovi normal((-1, 0, 1.96)), invnormal((0.025, 0.5, 0, 1, .))
capture noisily tovi chi2("a", 1)
display _rc
capture noisily tovi normalden(1, "a", 1)
display _rc
capture noisily tovi dgammapda("a", 1)
display _rc
capture noisily tovi chi2((1, 2), (1, 2, 3))
display _rc
version 9: tovi invbinomial(10, 3, 0.999)
version 9: display invbinomial(10, 3, 0.999)
tovi invbinomial(10, 3, 0.999)
display invbinomial(10, 3, 0.999)
tovi binormal(0, 0, 0), binormal(-9, 1, 0.3), binormal(1, 1, 1.0000001), binormal(1, -1, -1)
tovi binormal(1, 2, 0.3)
display binormal(1, 2, 0.3)
