* the normal family: exact values, the tails, the densities with one to three arguments, old names
display normal(0) " " normal(9) " " normal(-38) " " lnnormal(100.5) " " lnnormal(0) == ln(0.5)
display normal(-1.5) + normal(1.5) == 1
display %21.17g lnnormal(-40)
display normalden(0) == 1/2.5066282746310007
display normalden(3,1,2) == normalden(1)/2
display normalden(0) == 1/sqrt(2*_pi)
display normalden(2,4) == normalden(2)/4 " " lnnormalden(2,4) == lnnormalden(2) - ln(4)
display normalden(1,0,0) " " lnnormalden(1,0,-1) " " normalden(1,0) " " normalden(.,1,1)
display lnnormalden(0) == -ln(2.5066282746310007)
version 9: display norm(0) " " normd(0) == normalden(0)
display normd(0)
