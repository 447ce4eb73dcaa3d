* the symmetric eigensystem bridge: ascending eigenvalues and unit vectors of real and Hermitian matrices, the triangle read (the lower one of a real matrix ignored), the vectors switch, missing and empty input, A consumed, identical outputs refused, and circulant and Pascal spectra
tovi
A = (2, 1 \ 1, 2)
X = L = .
_symeigen_la(1, A, X, L)
L
abs(X) * sqrt(2)
X[., 1]' * X[., 2]
rows(A), cols(A)
A = (2, 1 \ 7, 2)
X = "kept"
_symeigen_la(0, A, X, L)
L
X
A = (2, 1 \ -5, 2)
_symeigen_la(2, A, X, L)
L
X
A = (2, 1i \ -1i, 2)
_symeigen_la(1, A, X, L)
L
mreldif((2, 1i \ -1i, 2) * X, X :* L) < 1e-15
eltype(X)
A = J(0, 0, .)
_symeigen_la(1, A, X, L)
rows(L), cols(L), rows(X), cols(X)
A = (1, . \ ., 1)
_symeigen_la(1, A, X, L)
L \ X
rows(A), cols(A)
A = C((1, . \ ., 1))
_symeigen_la(1, A, X, L)
X
eltype(X)
A = I(2)
_symeigen_la(1, A, X, X)
rows(A), cols(A)
_symeigen_la(1, (1, 2), X, L)
_symeigen_la(1, "a", X, L)
_symeigen_la((1, 1), A, X, L)
_symeigen_la(1i, A, X, L)
// The largest modulus of the elements of M.
real scalar maxabs(numeric matrix M) return(colmaxabs(rowmaxabs(M)))
real scalar symeig_ok(numeric matrix A, real rowvector known)
{
	numeric matrix B, X
	real rowvector L
	X = L = .
	B = A
	if (_symeigen_la(1, B, X, L)) return(0)
	// The residual relative to the largest element of A*X.
	if (maxabs(A * X - X :* L) > 1e-13 * maxabs(A * X)) return(0)
	return(rowmaxabs(L - known) / rowmaxabs(known) < 1e-12)
}
real rowvector circulant_known(real scalar n)
{
	real rowvector k
	k = (0..n - 1)
	return(4 :+ 2 * cos(8 * atanr(1) * k / n))
}
real matrix circulant(real scalar n)
{
	real matrix C
	real scalar i
	C = 4 * I(n)
	for (i = 1; i <= n; i++) {
		C[i, mod(i, n) + 1] = C[i, mod(i, n) + 1] + 1
		C[mod(i, n) + 1, i] = C[mod(i, n) + 1, i] + 1
	}
	return(C)
}
real matrix pascal(real scalar n)
{
	real matrix i
	i = (0::n - 1) * J(1, n, 1)
	return(comb(i :+ i', i))
}
ok = 1
for (n = 2; n <= 12; n++) {
	known = circulant_known(n)
	known = known[order(known', 1)]
	ok = ok & symeig_ok(circulant(n), known)
}
ok
// Pascal spectra from tools/tovi_linalg_ref.py (tests/tovi/linalg/pascal_eigen.txt).
pe = J(12, 12, .)
pe[2, 1..2] = (0.3819660112501051518, 2.6180339887498948482)
pe[3, 1..3] = (0.12701665379258311482, 1.0, 7.8729833462074168852)
pe[4, 1..4] = (0.038016015229139947238, 0.4538345500256654651, 2.2034461676473233016, 26.304703267097871286)
pe[5, 1..5] = (0.01083535906879571812, 0.18124190146611541615, 1.0, 5.5174879093119522457, 92.29043483015313662)
pe[6, 1..6] = (0.003004389574741269146, 0.064294320786060340182, 0.48933882874363626926, 2.0435737800890887371, 15.553473273751577238, 332.84631540705489615)
pe[7, 1..7] = (0.00081828722828946171163, 0.021262959800907353134, 0.21418723194089460312, 1.0, 4.6688123794230274596, 47.03014111691670762, 1222.0647780246901735)
pe[8, 1..8] = (0.00022008514614167818216, 0.0067202144402930325714, 0.083730245858041611495, 0.51189155424905697207, 1.9535387753505648733, 11.9431155343246625, 148.80477533636491428, 4543.6960082542663251)
pe[9, 1..9] = (0.000058642934636463638731, 0.0020564993444923820559, 0.030394705283077040025, 0.23731155635502290535, 1.0, 4.2138697978280488861, 32.900467061175068779, 486.2632233159480718, 17052.352618421131582)
pe[10, 1..10] = (0.000015513283749300115028, 0.00061420880271087034227, 0.010485735682608527673, 0.09896498185874359349, 0.52803793085894480205, 1.8938033454780937049, 10.104584280400690264, 95.367652806524953198, 1628.1108241796643956, 64460.88501701744511)
pe[11, 1..11] = (4.0803234102765855652e-6, 0.00017998678504458818508, 0.0034828070848046352995, 0.038344862692353523467, 0.25488734001213438851, 1.0, 3.923301957454588093, 26.079112814228783877, 287.12471740480969948, 5555.9634544962268935, 245078.61251425038229)
pe[12, 1..12] = (1.0681938579904051719e-6, 0.000051941410554648290363, 0.0011230215038013058057, 0.014098576887647747646, 0.11140701274098524809, 0.54043645470445915765, 1.850356302383146711, 8.9760956280637483948, 70.929144690918038296, 890.4548992295415732, 19252.461366020968974, 936159.66102005268321)
ok = 1
for (n = 2; n <= 12; n++) ok = ok & symeig_ok(pascal(n), pe[n, 1..n])
ok
R = uniform(30, 30) + 1i * uniform(30, 30)
B = R + R'
_symeigen_la(1, B, X, L)
mreldif((R + R') * X, X :* L) < 1e-13, mreldif(X' * X, I(30)) < 1e-13
end
