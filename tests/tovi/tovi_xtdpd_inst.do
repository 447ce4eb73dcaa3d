* the dynamic-panel bookkeeping fills the panel table, the list, the relative times, the lag windows and the instrument matrix as an independent computation does (tools/xtdpd_ref.py), keeps what it does not own, and refuses names and ranges outside its matrices
run tovi_xtdpd_inst.ref
tovi P = P0
tovi R = J(5, 7, 0)
tovi _xtdpd_getpinfoi(P, D0, R, 7)
tovi P == Pexp, R == Rexp, nv_data(., "rel") == relexp
tovi P[3, .]
tovi T = T0
tovi _xtdpd_update_tinfoi(P, 2, 3, 1, 5, "t", T)
tovi _xtdpd_update_tinfoi(P, 1, 2, 2, 5, "t", T)
tovi T == Texp
tovi T
* a window with its largest lag below its smallest counts nothing
tovi T2 = T0
tovi _xtdpd_update_tinfoi(P, 3, 2, 1, 5, "t", T2)
tovi T2
tovi Z = Z0
tovi _xtdpd_mkzi(0, 19, Dz, Pexp, Texp, 2, Z)
tovi Z == Zexp
tovi Z[1::4, .]
* no instrument variable: nothing written
tovi Z = Z0
tovi _xtdpd_mkzi(0, 19, Dz, Pexp, Texp, 0, Z)
tovi Z == Z0
* level rows numbered panel after panel
tovi A = (1, 3, 0, 0, 0 \ 4, 4, 0, 0, 0 \ 5, 7, 0, 0, 0)
tovi B = J(7, 3, 0)
tovi B[(1, 3, 5, 6, 7), 3] = J(5, 1, 1)
tovi _xtdpd_mkzlev_infoi(A, B)
tovi A
* refusals: nothing changes
capture noisily tovi _xtdpd_update_tinfoi(P, 2, 3, 1, 5, "nosuch", T)
display _rc
tovi T == Texp
tovi Zs = J(16, 19, -1)
capture noisily tovi _xtdpd_mkzi(0, 19, Dz, Pexp, Texp, 2, Zs)
display _rc
tovi Zs == J(16, 19, -1)
capture noisily tovi _xtdpd_mkzi(0, 18, Dz, Pexp, Texp, 2, Z0)
display _rc
tovi Pbad = P0
tovi Pbad[5, 2] = 26
tovi R = J(5, 7, 0)
capture noisily tovi _xtdpd_getpinfoi(Pbad, D0, R, 7)
display _rc
tovi Pbad[(1, 2, 3, 4), .] == P0[(1, 2, 3, 4), .], Pbad[5, (1, 3, 4, 5, 6, 7)] == P0[5, (1, 3, 4, 5, 6, 7)], R == J(5, 7, 0)
tovi Rs = J(5, 4, 0)
capture noisily tovi _xtdpd_getpinfoi(P, D0, Rs, 7)
display _rc
tovi A2 = (1, 8, 0, 0, 0)
capture noisily tovi _xtdpd_mkzlev_infoi(A2, B)
display _rc
capture noisily tovi _xtdpd_update_tinfoi(P, 2, 3, 3, 5, "t", T)
display _rc
