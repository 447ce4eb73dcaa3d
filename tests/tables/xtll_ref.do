* _XTLLCalc and _GetAdap agree with an independent computation of the same sums (tools/xtll_reference.py): ll to 1e-12, g and negH to 1e-9, modes and scales to 1e-10, the mean-variance step to 1e-9
drop _all
run xtll_ref.input
run xtll_ref.refs
generate pan = sum(id != id[_n - 1])
generate double xb = .
generate double lnf = .
generate double sh = .
generate double hh = .
generate double d = .
program agree
  * whether lnf's total, g and negH match the references of rule tag and model m
  args tag m k
  local dg 0
  local dh 0
  forvalues i = 1/`k' {
    local dg = max(`dg', reldif(el(g, 1, `i'), el(g_`tag'_`m', 1, `i')))
    forvalues j = 1/`k' {
      local dh = max(`dh', reldif(el(H, `i', `j'), el(H_`tag'_`m', `i', `j')))
    }
  }
  display "`tag' `m'" _col(16) "ll " (reldif(lnf[_N], scalar(ll_`tag'_`m')) < 1e-12) "  g " (`dg' < 1e-9) "  negH " (`dh' < 1e-9)
end
program panels
  * whether shat() and hh() hold the panels' values of matrix r to tol
  args r tol
  quietly replace d = max(reldif(sh, el(`r', pan, 1)), reldif(hh, el(`r', pan, 2)))
  quietly summarize d
  display "`r'" _col(16) (r(max) < `tol')
end
program fit
  * the three rules of model m: the ordinary, the adaptive at _GetAdap's modes, and madapt
  args m y w k extra
  local opts = "`y', xbeta(xb) w(`w') lnf(lnf) b(bl_`m') g(g) negH(H) ivar(id) `m' `extra'"
  quietly replace xb = el(bl_`m', 1, 1) * x1 + el(bl_`m', 1, 2) * x2 + el(bl_`m', 1, 3)
  _XTLLCalc `opts' noadapt
  agree gh `m' `k'
  _GetAdap `y', shat(sh) hh(hh) ivar(id) b(bl_`m') `m' `extra'
  panels mode_`m' 1e-10
  _XTLLCalc `opts' shat(sh) hh(hh)
  agree agh `m' `k'
  _XTLLCalc `opts' shat(sh) hh(hh) madapt
  panels mv_`m' 1e-9
  agree mv `m' `k'
end
matrix colnames bl_logit = x1 x2 _cons lnsig2u
fit probit "y x1 x2" w3 4
fit logit "y x1 x2" w1 4
fit cloglog "y x1 x2" w3 4
fit poisson "n x1 x2" w1 4
fit intreg "lo hi x1 x2" w3 5 cvar(c)
display "`: colnames g'" " / `: rownames g'" " / `: colnames H'"
* the nodes of _GetQuad through avar() and wvar() give the same results
generate double a = .
generate double ww = .
_GetQuad, avar(a) wvar(ww)
quietly replace xb = el(bl_logit, 1, 1) * x1 + el(bl_logit, 1, 2) * x2 + el(bl_logit, 1, 3)
_XTLLCalc y x1 x2, xbeta(xb) w(w1) lnf(lnf) b(bl_logit) g(g) negH(H) ivar(id) logit noadapt avar(a) wvar(ww)
agree gh logit 4
display "`: colnames g'"
* the interval model with negative deviations: the same ll, g's last two elements and the matching cells of negH negated
quietly replace xb = el(bl_intreg, 1, 1) * x1 + el(bl_intreg, 1, 2) * x2 + el(bl_intreg, 1, 3)
matrix bn = bl_intreg
matrix bn[1, 4] = -bn[1, 4]
matrix bn[1, 5] = -bn[1, 5]
_XTLLCalc lo hi x1 x2, xbeta(xb) w(w3) lnf(lnf) b(bn) g(g) negH(H) ivar(id) intreg cvar(c) noadapt
display reldif(lnf[_N], scalar(ll_gh_intreg)) < 1e-12
display reldif(el(g, 1, 4), -el(g_gh_intreg, 1, 4)) < 1e-9 & reldif(el(g, 1, 5), -el(g_gh_intreg, 1, 5)) < 1e-9
display reldif(el(H, 1, 4), -el(H_gh_intreg, 1, 4)) < 1e-9 & reldif(el(H, 4, 5), el(H_gh_intreg, 4, 5)) < 1e-9 & reldif(el(H, 5, 5), el(H_gh_intreg, 5, 5)) < 1e-9
* lnf is 0 but at each panel's last observation, which holds the running total
generate byte last = id != id[_n + 1]
count if lnf != 0 & !last
display lnf[_N] < lnf[1]
