* saved estimation objects through row vectors: every subtype survives a get, a put under a new name and a get again; puts refuse forms of a later version, wrong lengths, long texts, matrix sizes the header cannot hold, sparse entries outside the matrix and counts S cannot back, leaving no object; gets of absent objects empty R and S
drop _all
set obs 12
generate x = _n
generate y = 2*x + mod(_n, 3)
generate z = mod(_n, 2) == 0 | _n == 3
generate o = 1 + mod(_n, 3)
generate a = 1 + mod(_n, 2)
generate b = 1 + mod(_n, 3)
generate y2 = y + mod(_n, 4)
tovi
real scalar rt(string scalar name, string scalar nn) {
  R = S = R2 = S2 = .
  rc1 = nv_sys_getusb(name, R, S)
  rc2 = nv_sys_putusb(nn, R, S)
  rc3 = nv_sys_getusb(nn, R2, S2)
  printf("%10s  %3.0f %3.0f %3.0f  R %3.0f  S %2.0f  subtype %2.0f  same %1.0f\n", name, rc1, rc2, rc3, cols(R), cols(S), cols(R) > 2 ? R[3] : ., R == R2 & S == S2)
  return(rc1 + rc2 + rc3)
}
real scalar rts(string scalar name, string scalar nn) {
  R = S = R2 = S2 = .
  rc1 = nv_sys_getusbstripe(name, R, S)
  rc2 = nv_sys_putusbstripe(nn, R, S)
  rc3 = nv_sys_getusbstripe(nn, R2, S2)
  printf("%10s  %3.0f %3.0f %3.0f  R %3.0f  S %2.0f  subtype %2.0f  same %1.0f\n", name, rc1, rc2, rc3, cols(R), cols(S), cols(R) > 2 ? R[3] : ., R == R2 & S == S2)
  return(rc1 + rc2 + rc3)
}
real scalar put(string scalar name, real rowvector R, string rowvector S) {
  rc = nv_sys_putusb(name, R, S)
  printf("%10s  put %3.0f  left %1.0f\n", name, rc, rows(nv_dir("global", "typeusb", name)))
  return(rc)
}
end
* the engine's own objects, round trips
quietly _regress y x
tovi rt("regress", "c_reg"); rt("_b", "c_b"); rt("VCE", "c_vce")
quietly _probit z x
tovi rt("probit", "c_probit")
quietly _mlogit o x
tovi rt("mlogit", "c_mlogit")
quietly _tobit y x, ll(5)
tovi rt("tobit", "c_tobit")
quietly _oprobit o x
tovi rt("oprobit", "c_oprobit")
quietly anova y a b
tovi rt("anova", "c_anova")
quietly manova y y2 = a
tovi rt("manova", "c_manova")
* objects the test puts itself
tovi R = (1, 2, 8, .); R = R, (1, 2, 3, 4), 1..12, 1..12; put("fac", R, "nm"); rt("fac", "c_fac")
tovi put("nam", (1, 2, 9, .), ("a", 32*"n")); rt("nam", "c_nam")
tovi put("raw", (1, 3, 10, 3), char((65, 0, 66))); rt("raw", "c_raw")
tovi put("i16", (1, 6, 11, 6, -1, 2, 70000), J(1, 0, "")); rt("i16", "c_i16")
tovi put("dbl", (1, 2, 12, 120, 1.5, -2), J(1, 0, "")); rt("dbl", "c_dbl")
tovi put("one", (1, 1, 13, 4, 42), J(1, 0, "")); rt("one", "c_one")
tovi nv_sys_putusb("str", (1, 2, 15, .), ("eq1:L.gdp", "x")); rts("str", "c_str"); R = S = .; nv_sys_getusbstripe("c_str", R, S); S
tovi put("rul", (1, 2, 17, ., 1.5, 3, 1, 0, 2, 0, 2, 2), ("x", "L", "_cons", "")); rt("rul", "c_rul")
tovi put("gam", (1, 2, 5, ., 3, 4, 1, 0, 1), 40*"g"); R = S = .; nv_sys_getusb("gam", R, S); strlen(S); rt("gam", "c_gam")
* matrices: dense, packed and sparse forms
tovi put("mat", (1, 1, 1, ., 1, 0, 2, 2, 1, 2, 3, 4), J(1, 0, "")); rt("mat", "c_mat")
tovi put("sym", (1, 2, 1, ., 2, 0, 3, 3, 1, 2, 3, 4, 5, 6), J(1, 0, "")); rt("sym", "c_sym")
tovi put("sp0", (1, 3, 1, ., 3, 0, 2, 2), J(1, 0, "")); rt("sp0", "c_sp0")
tovi put("sp2", (1, 3, 1, ., 3, 2, 2, 3, 0, 1, 1.5, 1, 2, -4), J(1, 0, "")); rt("sp2", "c_sp2")
* return codes of put
tovi put("v2", (2, 1, 13, 4, 42), J(1, 0, "")); put("v0", (0, 1, 13, 4, 42), J(1, 0, "")); put("short", (1, 1, 13), J(1, 0, ""))
quietly _regress y x
tovi R = S = .; nv_sys_getusb("regress", R, S); put("regress", (1, 1, 13, 4, 42), J(1, 0, "")); R2 = S2 = .; nv_sys_getusb("regress", R2, S2); R == R2 & S == S2
tovi put("bad", R[(1..30)], S); put("bad", R, S[(1)]); put("bad", (1, 1, 13, 4, 42, 1), J(1, 0, "")); put("bad", (1, 2, 99, 4), J(1, 0, ""))
tovi put("bad", (1, 1, 9, .), 33*"n"); put("bad", (1, 2, 9, .), "a"); put("bad", (1, 1, 17, ., 1, 1, 1, 1), (33*"r", "")); put("bad", (1, 1, 17, ., 1, 1, 1, 1), ("r", 20*"o"))
tovi put("bad", (1, 1, 15, .), 97*"s"); R = S = .; nv_sys_getusbstripe("bad", R, S)
tovi put("bad", (1, 16, 12, 120, J(1, 16, 1)), J(1, 0, "")); put("bad", (1, 3, 11, 3, 1), J(1, 0, "")); put("bad", (1, 4, 11, 4, 1), J(1, 0, ""))
tovi put("bad", (1, 4, 10, 4), "abc"); put("bad", (1, 2, 13, 4, 1), J(1, 0, ""))
* matrix sizes: 16-bit dimensions, square packed, sparse entries inside and no more than the cells
tovi put("bad", (1, 1, 1, ., 1, 0, 32768, 0), J(1, 0, "")); put("bad", (1, 1, 1, ., 1, 0, -1, -1, 1), J(1, 0, "")); put("bad", (1, 2, 1, ., 2, 0, 2, 3, 1, 2, 3), J(1, 0, ""))
tovi put("bad", (1, 3, 1, ., 3, 1, 2, 2, 2, 0, 1), J(1, 0, "")); put("bad", (1, 3, 1, ., 3, 1, 2, 2, 0, -1, 1), J(1, 0, "")); put("bad", (1, 3, 1, ., 3, 2, 1, 1, 0, 0, 1, 0, 0, 2), J(1, 0, ""))
tovi put("bad", (1, 1, 1, 0, 1, 0, 1, 1, 5), J(1, 0, "")); put("bad", (1, 1, 1, ., 4, 0, 1, 1, 5), J(1, 0, "")); put("bad", (1, 1, 1, ., 1, 0, 1, 1, 5), "s")
tovi rows(nv_dir("global", "typeusb", "bad"))
* the get side
tovi R = S = 1; nv_sys_getusb("nosuch", R, S); rows(R), cols(R), eltype(R) == "real", rows(S), cols(S), eltype(S) == "string"
tovi put("one", (1, 1, 13, 4, 42), J(1, 0, "")); nv_sys_getusb("one", R, S); R; nv_sys_getusbstripe("one", R, S);
tovi rts("colnames", "cn2"); R = S = .; nv_sys_getusbstripe("colnames", R, S); S; nv_sys_putusbstripe("cn2", R, S); R[3] = 14; nv_sys_putusbstripe("cn3", R, S); nv_sys_putusb("cn3", R, S)
quietly _regress y x
program define mkem, eclass
  matrix M = (1, 2 \ 3, 4)
  ereturn matrix M = M
end
mkem
tovi R = S = .; nv_sys_getematrix("e(M)", R, S); R; nv_sys_putematrix("e(M2)", R, S); R2 = S2 = .; nv_sys_getematrix("e(M2)", R2, S2); R2 == R
tovi nv_sys_getematrix("b", R, S); nv_sys_putematrix("b", (1, 1, 1, ., 1, 0, 1, 1, 5), J(1, 0, "")); nv_sys_putematrix("e(M)", (1, 1, 1, ., 1, 0, 1, 1, 5), J(1, 0, "")); nv_sys_putematrix("e(Q)", (1, 1, 2, ., 1, 0, 1, 1, 5), J(1, 0, ""))
tovi nv_sys_getusb(40*"a", R, S); nv_sys_putusb(40*"a", (1, 1, 13, 4, 1), J(1, 0, "")); nv_sys_getusbstripe(40*"a", R, S); nv_sys_putusbstripe(40*"a", (1, 0, 15, .), J(1, 0, "")); nv_sys_getematrix("e(" + 40*"a" + ")", R, S); nv_sys_putematrix("e(" + 40*"a" + ")", (1, 1, 1, ., 1, 0, 1, 1, 5), J(1, 0, ""))
capture noisily tovi nv_sys_getusb(1, R, S)
capture noisily tovi nv_sys_getusb(("a", "b"), R, S)
capture noisily tovi V = .; nv_view(V, 1, 1); nv_sys_getusb(V, R, S)
capture noisily tovi nv_sys_putusb("p", (1, 1 \ 1, 1), "")
capture noisily tovi nv_sys_putusb("p", ("1"), "")
capture noisily tovi nv_sys_putusb("p", (1, 1, 1, 1), 1)
