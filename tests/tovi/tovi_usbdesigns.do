* stored anova and manova designs through row vectors: the machine's byte order marked 2, a most-significant-byte-first twin (tools/design_msb_twin.py) rebuilt into the same design, and term lists whose record count, zero end, distances or record sizes do not fit their string refused with 459
drop _all
set obs 12
generate x = _n
generate y = 2*x + mod(_n, 3)
generate a = 1 + mod(_n, 2)
generate b = 1 + mod(_n, 3)
generate y2 = y + mod(_n, 4)
run tovi_usbdesigns.inc
tovi
real scalar twin(string scalar name, real rowvector R, string rowvector S) {
  R2 = S2 = .
  rc = nv_sys_putusb(name, R, S)
  if (rc == 0) rc = nv_sys_getusb(name, R2, S2)
  printf("%8s  rc %3.0f  left %1.0f\n", name, rc, rows(nv_dir("global", "typeusb", name)))
  return(rc)
}
string scalar poke(string scalar s, real scalar at, real scalar v) {
  return(substr(s, 1, at - 1) + char(v) + substr(s, at + 1, .))
}
end
quietly anova y a b a*b
tovi R = S = .; nv_sys_getusb("anova", R, S); cols(R), R[5], R[6], R[7], strlen(S[4]), cols(S)
tovi Rb = R; Rb[5] = 1; Sb = S; Sb[2] = anova_i16; Sb[4] = anova_terms; Sb[4] != S[4]
tovi twin("a_be", Rb, Sb); R2 = S2 = .; nv_sys_getusb("a_be", R2, S2); R2 == R, S2 == S
tovi Rb[5] = 3; twin("a_bad", Rb, Sb); Rb[5] = 1; twin("a_bad", Rb, S)
tovi R2 = R; R2[12] = R[12] + 1; twin("a_bad", R2, S); R2[12] = R[12] - 1; twin("a_bad", R2, S)
tovi R2 = R; R2[7] = R[7] + 4; S2 = S; S2[4] = S[4] + char((0, 0, 0, 0)); twin("a_bad", R2, S2)
tovi S2 = S; S2[4] = poke(S[4], 2, 255); twin("a_bad", R, S2); S2[4] = poke(S[4], 4, 128); twin("a_bad", R, S2)
tovi S2 = S; S2[4] = poke(S[4], 11, 200); twin("a_bad", R, S2); S2[4] = poke(S[4], 12, 90); twin("a_bad", R, S2)
tovi S2 = S; S2[2] = S[2] + char((1, 0)); twin("a_bad", R, S2); S2 = S; S2[1] = 34*"d"; twin("a_bad", R, S2)
quietly manova y y2 = a b
tovi R = S = .; nv_sys_getusb("manova", R, S); cols(R), R[5], R[6], R[7], R[8], strlen(S[3]), cols(S)
tovi Rb = R; Rb[5] = 1; Sb = S; Sb[1] = manova_i16; Sb[3] = manova_terms; Sb[4] = manova_dep
tovi twin("m_be", Rb, Sb); R2 = S2 = .; nv_sys_getusb("m_be", R2, S2); R2 == R, S2 == S
tovi Rb[5] = 3; twin("m_bad", Rb, Sb); R2 = R; R2[14] = R[14] + 1; twin("m_bad", R2, S)
tovi S2 = S; S2[3] = poke(S[3], 3, 1); twin("m_bad", R, S2); S2[3] = poke(S[3], 11, 9); twin("m_bad", R, S2)
tovi twin("m_bad", (R, 1), S); R2 = R; R2[7] = R[7] + 1; twin("m_bad", R2, S)
tovi rows(nv_dir("global", "typeusb", "*_bad"))
