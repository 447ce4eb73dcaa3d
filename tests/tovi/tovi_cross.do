* cross products: the symmetric form by identity and the general form on a copy giving the same numbers, constants last, rows with a missing value left out of every element, row and scalar weights, a 1 x 1 X, deviations with the constant's row and column zero, a missing deviation giving zeros, the refusals, and the quad forms against exact sums on values near 1e8
tovi
X = (1, 2 \ 3, 4)
Y = X
cross(X, X), cross(X, Y)
cross(X, 1, X, 1) \ cross(X, 1, Y, 1)
cross(X, 1, Y, 0)
cross(X, 0, Y, 1)
M = (1, . \ 3, 4 \ 5, 6)
cross(M, M), cross(M, (1, 1 \ 1, 1 \ 1, 1))
cross((1 \ 2 \ .), (1, 2 \ 5, 6 \ 7, 8))
cross(X, (1 \ 0), X), cross(X, (1, 0), Y)
cross(X, 2, X), cross(X, 2, Y)
cross(X, ., X), cross(X, (1 \ .), Y)
cross(3, X)
cross(., X)
cross(3, 1, (0.5, 0.25), X, 1)
m = (2, 3)
crossdev(X, m, X, m)
crossdev(X, 1, (m, 1), X, 1, (m, 1))
crossdev(X, 1, (m, 1), Y, 1, (m, 1))
crossdev(X, 1, m, (1 \ 3), Y, 1, (m, 1))
crossdev(X, (., 1), X, (., 1))
crossdev(X, m, Y, (m, 1))
crossdev(X, m, Y, 1)
cross(X, (1 \ 2 \ 3))
cross(X, (1, 2, 3), X)
cross(X, (1, 2 \ 3, 4), X)
cross(X, (1, 1), X, 1)
cross("a", X)
cross(1i, X)
crossdev(X, m', X, m)
// Values near 1e8 with a spread of 1, their mean d rounded to a double,
// and the exact sums from tools/tovi_linalg_ref.py (tests/tovi/linalg/quadcross.txt).
x = 1e8 :+ mod((1::200) * 7919, 13) :/ 13 :- 0.5
d = 99999999.96153846
ss = 1.9999999984615386e+18
dev = 16.390532504701056
abs(quadcross(x, x) - ss) <= 2 * epsilon(ss)
abs(quadcrossdev(x, d, x, d) - dev) <= 2 * epsilon(dev)
abs(quadcross(x, 1, x, 1)[1, 1] - ss) <= 2 * epsilon(ss), quadcross(x, 1, x, 1)[2, 2]
t = x :- d
reldif(crossdev(x, d, x, d), colsum(t :* t)) < 1e-12
reldif(crossdev(x, d, t, 0), colsum(t :* t)) < 1e-12
quadcross((1e16 \ 1 \ -1e16), J(3, 1, 1))
end
