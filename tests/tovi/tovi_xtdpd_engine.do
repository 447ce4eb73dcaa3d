* the instrument matrix that the dynamic-panel kernels build for one panel holds the engine's lagged-level instruments (tools/xtab_reference.py's first panel), each period's lags written largest first where the engine writes them smallest first
drop _all
run tovi_xtdpd_engine.input
keep if id == 1
tovi D = nv_data(., ("id", "t", "t", "y"))
tovi P = (1, 7, 3, 3, 5, 1, 5)
tovi T = (3, 0, 0, 0 \ 4, 0, 0, 0 \ 5, 0, 0, 0 \ 6, 0, 0, 0 \ 7, 0, 0, 0 \ 0, 0, 0, 0)
tovi _xtdpd_update_tinfoi(P, 2, 6, 1, 5, "t", T)
tovi T
tovi Z = J(5, 15, 0)
tovi _xtdpd_mkzi(0, 15, D, P, T, 1, Z)
tovi Zeng = J(5, 15, 0)
tovi Zeng[2, 2::3] = (3, 0)
tovi Zeng[3, 4::6] = (0, 3, 0)
tovi Zeng[4, 7::10] = (-2, 0, 3, 0)
tovi Zeng[5, 11::15] = (-1, -2, 0, 3, 0)
tovi Z[., (1, 3, 2, 6, 5, 4, 10, 9, 8, 7, 15, 14, 13, 12, 11)] == Zeng
tovi Z
