* the LU bridges in place: _lud2_la() factors and pivots of tall, wide and singular matrices, _lusolve_la() and _luinv_la() with the singularity tolerance (relative, zero, absolute), missing and empty input, consumed arguments, an output that is another argument, the blocked-path flags, Hilbert inverses against their exact integer inverses, P*L*U reconstruction and the refusals
tovi A = (2, 0 \ 0, 4)
tovi B = (2 \ 4)
tovi _lusolve_la(A, B)
tovi B
tovi rows(A), cols(A)
tovi A = (1, 2 \ 2, 4)
tovi B = (1 \ 1)
tovi _lusolve_la(A, B)
tovi B
tovi A = (1e-20, 0 \ 0, 1)
tovi B = (1 \ 1)
tovi _lusolve_la(A, B)
tovi B
tovi A = (0, 1 \ 1e-20, 0)
tovi B = (1 \ 1)
tovi _lusolve_la(A, B)
tovi B
tovi A = (1e-20, 0 \ 0, 1)
tovi B = (1 \ 1)
tovi _lusolve_la(A, B, 0)
tovi B
tovi A = (1e-3, 0 \ 0, 1)
tovi B = (1 \ 1)
tovi _lusolve_la(A, B, -1e-2)
tovi B
tovi A = (1e-3, 0 \ 0, 1)
tovi B = (1 \ 1)
tovi _lusolve_la(A, B, -1e-4)
tovi B
tovi A = (1e-3, 0 \ 0, 1)
tovi B = (1 \ 1)
tovi _lusolve_la(A, B, .)
tovi B
tovi A = (1, . \ 0, 1)
tovi B = (1 \ 1)
tovi _lusolve_la(A, B)
tovi B
tovi A = J(0, 0, .)
tovi B = J(0, 2, .)
tovi _lusolve_la(A, B)
tovi rows(B), cols(B)
tovi A = (2, 1i \ -1i, 2)
tovi B = (1 \ 1i)
tovi Z = A
tovi _lusolve_la(Z, B)
tovi mreldif(A * B, (1 \ 1i)) < 1e-15
tovi rows(Z), cols(Z)
tovi eltype(Z)
tovi A = (2, 0 \ 0, 4)
tovi B = C((2 \ 4))
capture noisily tovi _lusolve_la(A, B)
display _rc
tovi rows(A), cols(A)
tovi A = (2, 0 \ 0, 4)
capture noisily tovi _lusolve_la(A, (1 \ 2 \ 3))
display _rc
capture noisily tovi _lusolve_la((1, 2, 3), (1 \ 2))
display _rc
capture noisily tovi _lusolve_la(I(2), (1 \ 2), (1, 2))
display _rc
capture noisily tovi _lusolve_la(I(2), (1 \ 2), "a")
display _rc
tovi A = 4
tovi X = .
tovi _luinv_la(A, X)
tovi A, X
tovi A = 0
tovi _luinv_la(A, X)
tovi A
tovi A = (1, 2 \ 2, 4)
tovi _luinv_la(A, X)
tovi A
tovi A = (1, . \ 0, 1)
tovi X = 7
tovi _luinv_la(A, X)
tovi A
tovi X
tovi A = J(0, 0, .)
tovi _luinv_la(A, X)
tovi X
tovi A = (2, 1i \ -1i, 2)
tovi Z = A
tovi _luinv_la(Z, X)
tovi mreldif(Z * A, I(2)) < 1e-15
capture noisily tovi _luinv_la(I(2), (1, 2))
display _rc
capture noisily tovi _luinv_la(I(2), C(1))
display _rc
capture noisily tovi _luinv_la((1, 2), X)
display _rc
tovi A = (1, 2 \ 3, 4 \ 5, 6)
tovi p = "x"
tovi blk = .
tovi _lud2_la(A, p, blk)
tovi rows(p), cols(p)
tovi p
tovi A = (1, 2 \ 2, 4)
tovi _lud2_la(A, p, blk)
tovi A
tovi p
tovi A = (1, . \ 0, 1)
tovi blk = 5
tovi _lud2_la(A, p, blk)
tovi A
tovi p
tovi blk
tovi A = J(3, 0, .)
tovi _lud2_la(A, p, blk)
tovi rows(p), cols(p)
tovi A = (1, 2 \ 3, 4)
capture noisily tovi _lud2_la(A, p, (1, 2))
display _rc
capture noisily tovi _lud2_la(A, p, "a")
display _rc
capture noisily tovi _lud2_la("a", p, blk)
display _rc
tovi A = (2, 0 \ 0, 4)
capture noisily tovi _lusolve_la(A, A)
display _rc
tovi rows(A)
tovi A = 4
capture noisily tovi _luinv_la(A, A)
display _rc
tovi A
tovi A = (1, 2 \ 3, 4)
capture noisily tovi _lud2_la(A, A, blk)
display _rc
capture noisily tovi _lud2_la(A, blk, blk)
display _rc
tovi A
tovi
real scalar hilbert_ok(real scalar n, real scalar cond)
{
	real matrix i, j, H, X, E
	real scalar blk, rc
	i = (1::n) * J(1, n, 1)
	j = i'
	H = 1 :/ (i :+ j :- 1)
	// The exact inverse of the Hilbert matrix, an integer matrix.
	E = (-1) :^ (i :+ j) :* (i :+ j :- 1) :* comb(n :+ i :- 1, n :- j) :* comb(n :+ j :- 1, n :- i) :* comb(i :+ j :- 2, i :- 1) :^ 2
	X = H
	rc = _luinv_la(X, blk)
	return(rc == 0 & mreldif(X, E) < 1e3 * epsilon(1) * cond)
}
// 1-norm condition numbers of the Hilbert matrices n = 2..8, from
// tools/tovi_linalg_ref.py (tests/tovi/linalg/hilbert_cond.txt).
conds = (27, 748, 28375, 943656, 29070279, 985194886.5, 33872791095)
ok = 1
for (n = 2; n <= 8; n++) ok = ok & hilbert_ok(n, conds[n - 1])
ok
real scalar plu_ok(numeric matrix A)
{
	numeric matrix F, L, U, PA
	real matrix p
	real scalar blk, m, n, k, i, j
	numeric scalar t
	m = rows(A)
	n = cols(A)
	k = m
	if (n < m) k = n
	F = A
	_lud2_la(F, p, blk)
	if (rows(p) != k) return(0)
	PA = A
	for (i = 1; i <= k; i++) {
		for (j = 1; j <= n; j++) {
			t = PA[i, j]
			PA[i, j] = PA[p[i], j]
			PA[p[i], j] = t
		}
	}
	L = J(m, k, A[1, 1] * 0)
	U = J(k, n, A[1, 1] * 0)
	for (i = 1; i <= m; i++) {
		for (j = 1; j <= n; j++) {
			if (j < i & j <= k) L[i, j] = F[i, j]
			if (j == i) L[i, j] = 1
			if (i <= j & i <= k) U[i, j] = F[i, j]
		}
	}
	return(mreldif(L * U, PA) < 1e-13)
}
plu_ok(uniform(50, 30)), plu_ok(uniform(30, 50)), plu_ok(uniform(200, 200))
plu_ok(C(uniform(50, 30), uniform(50, 30))), plu_ok(C(uniform(30, 50), uniform(30, 50))), plu_ok(C(uniform(200, 200), uniform(200, 200)))
F = uniform(600, 600)
_lud2_la(F, p, blk)
blk
F = uniform(4, 4)
_lud2_la(F, p, blk)
blk
F = uniform(600, 600) + I(600)
_luinv_la(F, blk)
blk
F = uniform(4, 4) + I(4)
_luinv_la(F, blk)
blk
end
