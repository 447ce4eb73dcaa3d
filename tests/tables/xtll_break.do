* a Break during _XTLLCalc or _GetAdap over 10^5 observations ends it with r(1), the panels _GetAdap wrote keep whole values, and the session goes on
set memory 100m
set obs 100000
generate id = ceil(_n / 10)
generate x1 = mod(_n, 7) / 7
generate y = mod(_n * 7 + id, 10) < 4 + 3 * x1
generate w = 1
generate double xb = 0.5 * x1 - 0.3
generate double lnf = .
generate double sh = .
generate double hh = .
matrix b0 = (0.5, -0.3, 0)
program llloop
  forvalues i = 1/500 {
    quietly _XTLLCalc y x1, xbeta(xb) w(w) lnf(lnf) b(b0) g(g) negH(H) ivar(id) logit noadapt
    quietly _GetAdap y x1, shat(sh) hh(hh) ivar(id) b(b0) logit
  }
end
capture noisily llloop
display _rc
count if id == id[_n - 1] & (sh != sh[_n - 1] | hh != hh[_n - 1])
quietly _XTLLCalc y x1 in 1/1000, xbeta(xb) w(w) lnf(lnf) b(b0) g(g) negH(H) ivar(id) logit noadapt
display lnf[1000] < 0 & lnf[999] == 0
