* a Break during kmeans over a million observations gives r(1) and leaves no group variable
set memory 200m
set obs 1000003
generate x1 = mod(_n * 7919, 10007) / 100
generate x2 = mod(_n * 104729, 10009) / 100
program km
  forvalues i = 1/1000 {
    _cluster x1 x2 if _n <= 1000000, L2 kmeans(3) generate(g) means iterate(50)
    drop g
  }
end
capture noisily km
display _rc " " c(k)
