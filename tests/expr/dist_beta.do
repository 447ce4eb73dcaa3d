* the beta, F, t and binomial family and their inverses at their boundaries; invbinomial by version
display ibeta(1,1,0.3) " " ibetatail(1,1,0.3)
display F(1,1,1) " " Ftail(1,1,1) " " ttail(5,0) " " tprob(1,1) " " ttail(1,1) " " ttail(1,-1)
display Binomial(2.7,1.9,0.5) " " Binomial(10,0,0.3) " " binomial(10,-1,0.3)
display ibeta(2,3,2) " " Ftail(3,4,0) " " tprob(5,0) " " binomial(10,10,0.3) " " betaden(1,1,0.5) " " Fden(2,7,0)
display ibeta(2,3,-1) " " Binomial(10,11,0.3) " " betaden(2,2,1.5) " " Fden(4,5,0) " " F(3,4,-2) " " betaden(2,2,0) " " Fden(3,4,-1)
display betaden(1,3,0) " " reldif(tden(1,0), 1/_pi) < 1e-15
display ibeta(0,1,0.5) " " ibeta(1e-11,1,0.5) " " Ftail(1e-10,4,1) " " Binomial(10,5,1.1) " " Fden(1,5,0) " " betaden(0.5,1,0)
display invibeta(2,3,0) " " invF(3,4,0) " " invttail(7,0.5) " " invibetatail(2,3,0) " " invibetatail(2,3,1) " " invFtail(3,4,1)
display invibeta(2,3,1) " " invFtail(1,1,0.5) " " invttail(1,0.25) " " invttail(1,0.75)
display invF(3,4,1) " " invFtail(3,4,0) " " invttail(7,0) " " invttail(7,1) " " invbinomial(10,10,0.5) " " invbinomialtail(10,0,0.5)
display %18.0g invbinomial(10,0,0.5) " " %18.0g invbinomialtail(10,10,0.5)
display invbinomial(10.9,3.7,0.4) == invbinomial(10,3,0.4)
display abs(ibeta(2,3,invibeta(2,3,0.7)) - 0.7) < 1e-12
version 9: display invbinomial(10,0,0.3) " " invbinomial(10,10,0.7)
version 9: display abs(Binomial(10,3,invbinomial(10,3,0.3)) - 0.3) < 1e-12
version 9: display abs(Binomial(10,4,invbinomial(10,3,0.7)) - 0.7) < 1e-12
version 6: display invt(1,0.5) " " invt(5,0)
