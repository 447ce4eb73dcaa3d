* the dynamic-panel block product and weight accumulators over the instrument matrix of tools/xtdpd_ref.py equal the panel-by-panel sums of ordinary matrix products exactly, clear or add to their target blocks as asked, and refuse a block or index outside its matrix with nothing changed
run tovi_xtdpd_accum.ref
tovi e = (1 \ -2 \ 3 \ 0 \ 2 \ -1 \ 1 \ 4 \ 2 \ -3 \ 1 \ 0 \ 2 \ 1 \ -1 \ 3 \ -2)
tovi f = (2 \ 1 \ 0 \ -1 \ 3 \ 1 \ -2 \ 1 \ 0 \ 2 \ 1 \ -1 \ 1 \ 0 \ 2 \ 1 \ 1)
tovi Out = J(4, 4, 7)
tovi _xtdpd_inmult3i(Zexp, 1, 1, 3, 2, e, 1, 1, 3, 1, Out, 2, 2, 3, 3, 0, 1, 0)
tovi Out
tovi Out[2::3, 2] == Zexp[1::3, 1::2]' * e[1::3]
tovi _xtdpd_inmult3i(Zexp, 1, 1, 3, 2, e, 1, 1, 3, 1, Out, 2, 2, 3, 3, 1, 1, 0)
tovi Out[2::3, 2] == 2 * Zexp[1::3, 1::2]' * e[1::3]
tovi Z4 = J(2, 2, 0)
tovi _xtdpd_inmult3i(Zexp, 1, 1, 2, 2, Zexp, 1, 1, 2, 2, Z4, 1, 1, 2, 2, 0, 0, 1)
tovi Z4 == Zexp[1::2, 1::2] * Zexp[1::2, 1::2]'
tovi Out0 = Out
capture noisily tovi _xtdpd_inmult3i(Zexp, 1, 1, 3, 2, e, 1, 1, 3, 1, Out, 2, 2, 5, 3, 0, 1, 0)
display _rc
capture noisily tovi _xtdpd_inmult3i(Zexp, 1, 1, 3, 2, e, 1, 1, 2, 1, Out, 2, 2, 3, 3, 0, 1, 0)
display _rc
tovi Out == Out0
* the panels' rows: 1-5, 6-8, none, 9-12, 13-17
tovi u1 = e[1::5]' * Zexp[1::5, .]
tovi u2 = e[6::8]' * Zexp[6::8, .]
tovi u4 = e[9::12]' * Zexp[9::12, .]
tovi u5 = e[13::17]' * Zexp[13::17, .]
tovi u = .
tovi v = .
tovi A = .
tovi _xtdpd_inmult4i(Pexp, 5, 5, e, f, Zexp, Zexp, u, v, A)
tovi A == u1'u1 + u2'u2 + u4'u4 + u5'u5, u == u5, rows(A), cols(A)
tovi W2 = Zexp[., 1::7]
tovi g1 = f[1::5]' * W2[1::5, .]
tovi g2 = f[6::8]' * W2[6::8, .]
tovi g4 = f[9::12]' * W2[9::12, .]
tovi g5 = f[13::17]' * W2[13::17, .]
tovi _xtdpd_inmult4i(Pexp, 5, 5, e, f, Zexp, W2, u, v, A)
tovi A == u1'g1 + u2'g2 + u4'g4 + u5'g5, u == u5', v == g5
capture noisily tovi _xtdpd_inmult4i(Pexp, 5, 5, e[1::16], f, Zexp, Zexp, u, v, A)
display _rc
tovi W = (4, 1, 0, 2, 1 \ 1, 3, 1, 0, 0 \ 0, 1, 5, 1, 2 \ 2, 0, 1, 6, 1 \ 1, 0, 2, 1, 7)
tovi X = (1::17), (17::1) :/ 2
tovi Q = (5, 1, 0, 1, 2, 3, 4, 5 \ 3, 6, 0, 1, 3, 5, 0, 0 \ 0, 9, 0, 0, 0, 0, 0, 0 \ 4, 9, 0, 2, 3, 4, 5, 0 \ 5, 13, 0, 5, 4, 3, 2, 1)
tovi WX = .
tovi ix = .
tovi _xtdpd_glsaccum3i(Zexp, W, Q, X, 5, WX, ix, A)
tovi i1 = (1, 2, 3, 4, 5)
tovi i2 = (1, 3, 5)
tovi i4 = (2, 3, 4, 5)
tovi i5 = (5, 4, 3, 2, 1)
tovi Aref = Zexp[1::5, .]' * W[i1, i1] * X[1::5, .] + Zexp[6::8, .]' * W[i2, i2] * X[6::8, .]
tovi Aref = Aref + Zexp[9::12, .]' * W[i4, i4] * X[9::12, .] + Zexp[13::17, .]' * W[i5, i5] * X[13::17, .]
tovi A == Aref, ix == i5
tovi WX = 1
tovi ix = 2
tovi _xtdpd_glsaccum3i(Zexp, W, Q, J(17, 0, 0), 5, WX, ix, A)
tovi rows(A), cols(A), WX, ix
tovi Q[2, 5] = 6
capture noisily tovi _xtdpd_glsaccum3i(Zexp, W, Q, X, 5, WX, ix, A)
display _rc
capture noisily tovi _xtdpd_glsaccum3i(Zexp, W, Q, X, 4, WX, ix, A)
display _rc
tovi rows(A), cols(A), WX, ix
* the two-residual weight sum: each panel's (u e' + e u') doubled on its diagonal
tovi E = f, e
tovi H = .
tovi HZ = .
tovi _xtdpd_mka3ji(Zexp, e, Pexp, 5, E, 1, 5, A, H, HZ)
tovi h1 = e[1::5] * f[1::5]' + f[1::5] * e[1::5]'
tovi h2 = e[6::8] * f[6::8]' + f[6::8] * e[6::8]'
tovi h4 = e[9::12] * f[9::12]' + f[9::12] * e[9::12]'
tovi h5 = e[13::17] * f[13::17]' + f[13::17] * e[13::17]'
tovi Aref = Zexp[1::5, .]' * h1 * Zexp[1::5, .] + Zexp[6::8, .]' * h2 * Zexp[6::8, .]
tovi Aref = Aref + Zexp[9::12, .]' * h4 * Zexp[9::12, .] + Zexp[13::17, .]' * h5 * Zexp[13::17, .]
tovi A == Aref, rows(H), rows(HZ), cols(HZ)
tovi A0 = A
capture noisily tovi _xtdpd_mka3ji(Zexp, e, Pexp, 5, E, 1, 4, A, H, HZ)
display _rc
tovi A == A0
* the two-part system: a difference set of 17 rows and a level set of 8
tovi Z1 = Zexp[., 1::9]
tovi Z3 = Zexp[., 10::12]
tovi Z2 = (1, 0 \ 2, 1 \ 0, 3 \ -1, 1 \ 2, 2 \ 1, -2 \ 0, 1 \ 3, 0)
tovi Z4 = (1, 1, 0 \ 0, 2, 1 \ 1, 0, 1 \ 2, 1, 0 \ 0, 0, 3 \ 1, 2, 1 \ -1, 0, 2 \ 1, 1, 1)
tovi e2 = (1 \ -1 \ 2 \ 0 \ 3 \ -2 \ 1 \ 1)
tovi P2 = (1, 2, 2 \ 3, 2, 0 \ 3, 4, 2 \ 5, 7, 3 \ 8, 7, 0)
tovi m1 = e[1::5]' * Z1[1::5, .], e2[1::2]' * Z2[1::2, .], e[1::5]' * Z3[1::5, .] + e2[1::2]' * Z4[1::2, .]
tovi m2 = e[6::8]' * Z1[6::8, .], J(1, 2, 0), e[6::8]' * Z3[6::8, .]
tovi m3 = J(1, 9, 0), e2[3::4]' * Z2[3::4, .], e2[3::4]' * Z4[3::4, .]
tovi m4 = e[9::12]' * Z1[9::12, .], e2[5::7]' * Z2[5::7, .], e[9::12]' * Z3[9::12, .] + e2[5::7]' * Z4[5::7, .]
tovi m5 = e[13::17]' * Z1[13::17, .], J(1, 2, 0), e[13::17]' * Z3[13::17, .]
tovi G = .
tovi M = .
tovi S = .
tovi _xtdpd_level_mka2i(0, Z1, Z2, Z3, Z4, Pexp, P2, e, e2, X, G, M, S)
tovi S == m1'm1 + m2'm2 + m3'm3 + m4'm4 + m5'm5, M == m5, rows(S), cols(S)
tovi _xtdpd_level_mka2i(1, Z1, Z2, Z3, Z4, Pexp, P2, e, e2, X, G, M, S)
tovi g1 = e[1::5]' * X[1::5, .]
tovi g2 = e[6::8]' * X[6::8, .]
tovi g4 = e[9::12]' * X[9::12, .]
tovi g5 = e[13::17]' * X[13::17, .]
tovi S == m1'g1 + m2'g2 + m4'g4 + m5'g5, G == g5, rows(S), cols(S)
* a panel with rows in the first set only
tovi _xtdpd_level_mka2i(0, Z1, Z2, Z3, Z4, Pexp[2, .], P2[2, .], e, e2, X, G, M, S)
tovi M == m2, M[10::11]
tovi S0 = S
capture noisily tovi _xtdpd_level_mka2i(0, Z1, Z2, Z3, Z4, Pexp, P2[1::4, .], e, e2, X, G, M, S)
display _rc
capture noisily tovi _xtdpd_level_mka2i(0, Z1, Z2, Z3[1::16, .], Z4, Pexp, P2, e, e2, X, G, M, S)
display _rc
tovi S == S0
