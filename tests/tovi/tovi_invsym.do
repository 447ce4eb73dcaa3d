* the sweep inverse: scalars, ties broken by the lowest index, a named order, a collinear column dropped, missing input (order then not examined), the order refusals with A unchanged, invsym() leaving A alone and _invsym() changing it in place even when shared, and Hilbert inverses against their exact integer inverses
tovi
invsym(4), invsym(0), invsym(-3)
invsym(J(2, 2, 1))
invsym(J(2, 2, 1), 2)
invsym(J(2, 2, 1), (2 \ 1.7))
mreldif(invsym((2, 1 \ 1, 2)), (2, -1 \ -1, 2) / 3) < 1e-15
invsym((4, -2, 2 \ -2, 4, 2 \ 2, 2, 4))
invsym((1, . \ ., 1))
invsym((1, . \ ., 1), (0, 0))
rows(invsym(J(0, 0, .))), cols(invsym(J(0, 0, .)))
A = (4, 2 \ 2, 3)
B = A
C = B
_invsym(B)
A
B
C
end
foreach o in "(0)" "(4)" "(0.5)" "(1, 1)" "(1.2, 1.7)" "(1, 2, 3, 1)" "(1, 2 \ 3, 4)" "1i" `""a""' {
	capture noisily tovi _invsym(A, `o')
	display _rc
}
tovi A = (4, 2, 0 \ 2, 3, 0 \ 0, 0, 1)
capture noisily tovi _invsym(A, (1, 4))
display _rc
tovi A
foreach a in "(1, 2)" "1i" `""a""' {
	capture noisily tovi invsym(`a')
	display _rc
}
tovi
real scalar hilbert_ok(real scalar n, real scalar cond)
{
	real matrix i, j, H, E
	i = (1::n) * J(1, n, 1)
	j = i'
	H = 1 :/ (i :+ j :- 1)
	// The exact inverse of the Hilbert matrix, an integer matrix.
	E = (-1) :^ (i :+ j) :* (i :+ j :- 1) :* comb(n :+ i :- 1, n :- j) :* comb(n :+ j :- 1, n :- i) :* comb(i :+ j :- 2, i :- 1) :^ 2
	return(mreldif(invsym(H), E) < 1e3 * epsilon(1) * cond)
}
// 1-norm condition numbers of the Hilbert matrices n = 2..8, from
// tools/tovi_linalg_ref.py (tests/tovi/linalg/hilbert_cond.txt).
conds = (27, 748, 28375, 943656, 29070279, 985194886.5, 33872791095)
ok = 1
for (n = 2; n <= 8; n++) ok = ok & hilbert_ok(n, conds[n - 1])
ok
end
