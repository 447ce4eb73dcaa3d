* a Break during fft, _KDE, _ktau and _LOWESS over large samples ends each with r(1)
set memory 200m
set obs 1000000
generate double t = _n
generate double x = mod(_n * 7919, 10007) / 100
generate double y = mod(_n * 104729, 1009) / 10
generate double v = .
generate double a = y in 1/1000
sort t
char _dta[_TStvar] t
program fftloop
  forvalues i = 1/1000 {
    capture drop re im
    fft x in 1/20000, gen(re im)
  }
end
capture noisily fftloop
display "fft " _rc
program kdeloop
  forvalues i = 1/1000 {
    _KDE x in 1/100000, at(a) kde(v) width(0.5) gaussian
  }
end
capture noisily kdeloop
display "kde " _rc
capture noisily _ktau x y t t in 1/100000
display "ktau " _rc
capture noisily _LOWESS y x, lowess(v) bwidth(0.05)
display "lowess " _rc
