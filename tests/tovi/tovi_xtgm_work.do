* the mixed-model working quantities equal an independent computation of the same formulas in the same order (tools/xtgm_ref.py) bit for bit for the Bernoulli, binomial and Poisson families and both levels, any family text but "logistic" taking the Poisson formulas, and ranges, components and null pointers refused
run tovi_xtgm_work.ref
tovi Z = Zaug0
tovi i_xtgm_get_mu_and_V(Z, 4, 27, y01, XB, offr, "logistic", den1)
tovi Z == ZB
tovi Z = Zaug0
tovi i_xtgm_get_mu_and_V(Z, 4, 27, ybin, XB, offr, "logistic", den)
tovi Z == ZN
tovi Z = Zaug0
tovi i_xtgm_get_mu_and_V(Z, 4, 27, ycount, XB, offr, "poisson", den)
tovi Z == ZP
tovi Z = Zaug0
tovi i_xtgm_get_mu_and_V(Z, 4, 27, ycount, XB, offr, "Logistic", den1)
tovi Z == ZP
tovi Z = Zaug0
tovi i_xtgm_get_mu_and_V(Z, 4, 27, ycount, XB, offr, "", den1)
tovi Z == ZP
* eta 0, Bernoulli: mu and sd 0.5
tovi Z1 = (1, 2, 3, 0)
tovi i_xtgm_get_mu_and_V(Z1, 1, 1, 1, 0, 0, "logistic", .)
tovi Z1
tovi (i_xtgm_get_G(y01, off, XB, u, 4, 27, 2, 1, A, "logistic", den1), i_xtgm_get_G(y01, off, XB, u, 4, 27, 2, 2, A, "logistic", den1)) == GB
tovi (i_xtgm_get_G(ybin, off, XB, u, 4, 27, 2, 1, A, "logistic", den), i_xtgm_get_G(ybin, off, XB, u, 4, 27, 2, 2, A, "logistic", den)) == GN
tovi (i_xtgm_get_G(ycount, off, XB, u, 4, 27, 2, 1, A, "poisson", den), i_xtgm_get_G(ycount, off, XB, u, 4, 27, 2, 2, A, "poisson", den)) == GP
* k below n: only y h over the rows
tovi i_xtgm_get_G(ycount, off, XB, u, 4, 27, 2, 1, J(0, 0, 0), "poisson", den) == ycount[4::27]' * (XB[4::27, 1] + off[4::27])
tovi V = (&b1 \ &b2)
tovi F = (&M1 \ &M2)
tovi g = i_xtgm_get_gamma(g0, (3, 2), (4, 4), 1, V, (2, 3), F)
tovi g[1::2] == gam1, g[3] == g0[3], g[1::2] == g0[1::2] + M1[3::4, .] * b1
tovi i_xtgm_get_gamma(g0, (3, 2), (4, 4), 2, V, (2, 3), F) == gam2
* refusals
capture noisily tovi i_xtgm_get_G(y01, off, XB, u, 4, 27, 2, 1, (1, 2), "logistic", den1)
capture noisily tovi i_xtgm_get_G(y01, off, XB, u, 4, 27, 2, 3, A, "logistic", den1)
capture noisily tovi i_xtgm_get_G(y01, off, XB, u, 4, 31, 2, 1, A, "logistic", den1)
tovi Z = Zaug0
capture noisily tovi i_xtgm_get_mu_and_V(Z, 4, 28, y01, XB, offr, "logistic", den1)
tovi Z == Zaug0
tovi V0 = (&b1 \ NULL)
capture noisily tovi i_xtgm_get_gamma(g0, (3, 2), (4, 4), 2, V0, (2, 3), F)
capture noisily tovi i_xtgm_get_gamma(g0, (3, 2), (4, 4), 3, V, (2, 3), F)
capture noisily tovi i_xtgm_get_gamma(g0, (3, 6), (4, 4), 2, V, (2, 3), F)
