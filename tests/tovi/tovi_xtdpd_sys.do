* the system-form accumulators over a difference set (the instruments of tools/xtdpd_ref.py) and a level set equal the panel sums of (m' w) L + m (w' L) formed with ordinary matrix products, skip a panel in neither set, leave the last panel's L, m and h, and refuse mismatched blocks and ranges
run tovi_xtdpd_sys.ref
tovi e = (1 \ -2 \ 3 \ 0 \ 2 \ -1 \ 1 \ 4 \ 2 \ -3 \ 1 \ 0 \ 2 \ 1 \ -1 \ 3 \ -2)
tovi X = (1::17), (17::1) :/ 2
tovi Z1 = Zexp[., 1::9]
tovi Z3 = Zexp[., 10::12]
tovi Z2 = (1, 0 \ 2, 1 \ 0, 3 \ -1, 1 \ 2, 2 \ 1, -2 \ 0, 1 \ 3, 0)
tovi Z4 = (1, 1, 0 \ 0, 2, 1 \ 1, 0, 1 \ 2, 1, 0 \ 0, 0, 3 \ 1, 2, 1 \ -1, 0, 2 \ 1, 1, 1)
tovi e2 = (1 \ -1 \ 2 \ 0 \ 3 \ -2 \ 1 \ 1)
tovi X2 = (1, 2 \ 0, 1 \ 2, 2 \ -1, 0 \ 1, 1 \ 3, -1 \ 0, 2 \ 1, 1)
tovi P2 = (1, 2, 2 \ 3, 2, 0 \ 3, 4, 2 \ 5, 7, 3 \ 8, 7, 0)
tovi w = (1 \ -1 \ 2 \ 0 \ 1 \ 1 \ -2 \ 1 \ 0 \ 2 \ 1 \ -1 \ 1 \ 2)
tovi w0 = w[(1::9) \ (12::14)]
tovi Zi = (Z1[1::5, .], J(5, 2, 0), Z3[1::5, .]) \ (J(2, 9, 0), Z2[1::2, .], Z4[1::2, .])
tovi Xi = X[1::5, .] \ X2[1::2, .]
tovi yi = e[1::5] \ e2[1::2]
tovi L1 = Zi' * Xi
tovi m1 = Zi' * yi
tovi G1 = (m1' * w) * L1 + m1 * (w' * L1)
tovi Zi = (Z1[1::5, .], Z3[1::5, .]) \ (J(2, 9, 0), Z4[1::2, .])
tovi K1 = Zi' * Xi
tovi n1 = Zi' * yi
tovi H1 = (n1' * w0) * K1 + n1 * (w0' * K1)
tovi Zi = (Z1[6::8, .], J(3, 2, 0), Z3[6::8, .])
tovi Xi = X[6::8, .]
tovi yi = e[6::8]
tovi L2 = Zi' * Xi
tovi m2 = Zi' * yi
tovi G2 = (m2' * w) * L2 + m2 * (w' * L2)
tovi Zi = (Z1[6::8, .], Z3[6::8, .])
tovi K2 = Zi' * Xi
tovi n2 = Zi' * yi
tovi H2 = (n2' * w0) * K2 + n2 * (w0' * K2)
tovi Zi = (J(2, 9, 0), Z2[3::4, .], Z4[3::4, .])
tovi Xi = X2[3::4, .]
tovi yi = e2[3::4]
tovi L3 = Zi' * Xi
tovi m3 = Zi' * yi
tovi G3 = (m3' * w) * L3 + m3 * (w' * L3)
tovi Zi = (J(2, 9, 0), Z4[3::4, .])
tovi K3 = Zi' * Xi
tovi n3 = Zi' * yi
tovi H3 = (n3' * w0) * K3 + n3 * (w0' * K3)
tovi Zi = (Z1[9::12, .], J(4, 2, 0), Z3[9::12, .]) \ (J(3, 9, 0), Z2[5::7, .], Z4[5::7, .])
tovi Xi = X[9::12, .] \ X2[5::7, .]
tovi yi = e[9::12] \ e2[5::7]
tovi L4 = Zi' * Xi
tovi m4 = Zi' * yi
tovi G4 = (m4' * w) * L4 + m4 * (w' * L4)
tovi Zi = (Z1[9::12, .], Z3[9::12, .]) \ (J(3, 9, 0), Z4[5::7, .])
tovi K4 = Zi' * Xi
tovi n4 = Zi' * yi
tovi H4 = (n4' * w0) * K4 + n4 * (w0' * K4)
tovi Zi = (Z1[13::17, .], J(5, 2, 0), Z3[13::17, .])
tovi Xi = X[13::17, .]
tovi yi = e[13::17]
tovi L5 = Zi' * Xi
tovi m5 = Zi' * yi
tovi G5 = (m5' * w) * L5 + m5 * (w' * L5)
tovi Zi = (Z1[13::17, .], Z3[13::17, .])
tovi K5 = Zi' * Xi
tovi n5 = Zi' * yi
tovi H5 = (n5' * w0) * K5 + n5 * (w0' * K5)
tovi G = .
tovi h = .
tovi L = .
tovi m = .
tovi _xtdpd_mka3j_sysi(Z1, Z2, Z3, Z4, e, e2, Pexp, P2, 5, 14, X, X2, w, G, h, L, m)
tovi G == G1 + G2 + G3 + G4 + G5, L == L5, m == m5, h == w' * L5
tovi _xtdpd_mka3j_zL0i(Z1, Z3, Z4, e, e2, Pexp, P2, 5, 12, X, X2, w0, G, h, L, m)
tovi G == H1 + H2 + H3 + H4 + H5, L == K5, m == n5
* panel 3 in neither set adds nothing
tovi P2b = P2
tovi P2b[3, 3] = 0
tovi _xtdpd_mka3j_sysi(Z1, Z2, Z3, Z4, e, e2, Pexp, P2b, 5, 14, X, X2, w, G, h, L, m)
tovi G == G1 + G2 + G4 + G5
* only the shared block with the level set: the empty first block is cleared without complaint
tovi _xtdpd_mka3j_zL0i(J(17, 0, 0), Z3, Z4, e, e2, Pexp[3, .], P2[3, .], 1, 3, X, X2, w0[10::12], G, h, L, m)
tovi L == Z4[3::4, .]' * X2[3::4, .]
* refusals
tovi G0 = G
capture noisily tovi _xtdpd_mka3j_sysi(Z1, Z2, Z3, Z4, e, e2, Pexp, P2, 5, 13, X, X2, w, G, h, L, m)
capture noisily tovi _xtdpd_mka3j_sysi(Z1, Z2, Z3, Z4[., 1::2], e, e2, Pexp, P2, 5, 14, X, X2, w, G, h, L, m)
capture noisily tovi _xtdpd_mka3j_zL0i(Z1, J(17, 0, 0), J(8, 0, 0), e, e2, Pexp, P2, 5, 9, X, X2, w0, G, h, L, m)
capture noisily tovi _xtdpd_mka3j_sysi(Z1, Z2, Z3, Z4, e, e2, Pexp, P2, 5, 14, X, X2, w[1::13], G, h, L, m)
capture noisily tovi _xtdpd_mka3j_sysi(Z1, Z2[1::6, .], Z3, Z4, e, e2, Pexp, P2, 5, 14, X, X2, w, G, h, L, m)
tovi G == G0
