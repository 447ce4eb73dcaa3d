* the mixed-model design built-ins: the 2 x 2, the odometer over a point grid and its wrap, the random-effects predictor by blocks and by coefficients, the augmented design with and without zero rows, block copies and level rows, each refusing a range or level outside its matrices with nothing changed
tovi _2x2(1, 2, 3, 4)
tovi idx = (1, 1)
tovi A = J(1, 2, 0)
tovi W = J(1, 2, 0)
tovi Q = (10, .1 \ 20, .2 \ 30, .3)
tovi pA = &A
tovi pW = &W
tovi r = i_xtgm_increment_index(idx, 2, 3, pA, pW, Q)
tovi r, idx, A, W
tovi r = i_xtgm_increment_index(idx, 2, 3, pA, pW, Q)
tovi r, idx, A, W
tovi r = i_xtgm_increment_index(idx, 2, 3, pA, pW, Q)
tovi r, idx, A, W
tovi idx = (3, 3)
tovi r = i_xtgm_increment_index(idx, 2, 3, pA, pW, Q)
tovi r, idx, A, W
tovi R = J(1, 2, -1)
tovi g = (5 \ 6 \ 7 \ 8)
tovi i_xtgm_update_Zgamma(R, 2, (2.5, 2), 1, 1, 1, 0, (1, 3), 1, g)
tovi R
tovi i_xtgm_update_Zgamma(R, 1, (2.5, 2), 1, 1, 1, 0, (1, 3), 0, (5 \ 6))
tovi R
capture noisily tovi i_xtgm_update_Zgamma(R, 1, (2.5, 4), 1, 1, 1, 0, (1, 3), 1, g)
tovi R
tovi Zaug = J(2, 2, 9)
tovi Zb = J(1, 1, 9)
tovi X = (1, 2 \ 3, 4 \ 5, 6)
tovi i_xtgm_setZaugZb(Zaug, Zb, 0, 2, 2, 3, X, (1, 10))
tovi Zaug[., 1..2], Zb
tovi i_xtgm_setZaugZb(Zaug, Zb, 2, 2, 2, 1, X, (1, 10))
tovi rows(Zaug), cols(Zaug), rows(Zb)
tovi Zaug
capture noisily tovi i_xtgm_setZaugZb(Zaug, Zb, 0, 2, 3, 4, X, (1, 10))
tovi T = J(4, 4, 0)
tovi i_xtgm_cpyin(T, 2, (1, 2 \ 3, 4 \ 5, 6), (7, 8 \ 9, 10))
tovi T
capture noisily tovi i_xtgm_cpyin(T, 3, (1, 2 \ 3, 4 \ 5, 6), (7, 8 \ 9, 10))
tovi M = J(3, 4, 0)
tovi Z1 = .
tovi Z2 = .
tovi i_xtgm_finishZaug(Z1, Z2, M, (1, 2 \ 3, 4), (1, 1), 1, 4)
tovi M, Z1, Z2
tovi out = J(1, 4, 0)
tovi L1 = (1, 2, 3 \ 4, 5, 6)
tovi L2 = (7, 8 \ 9, 10 \ 11, 12)
tovi P = (&L2 \ &L1)
tovi i_xtgm_bbsetup(out, (2, 2), P, (2, 3), 2, 1)
tovi out
capture noisily tovi i_xtgm_bbsetup(out, (2, 2), P, (2, 4), 2, 1)
tovi out
