* _cholesky() in place: the factor of small exact cases, only the lower triangle read, the missing/zero pattern of a failed factor without a status, the complex Hermitian factor, the refusals, and Pascal matrices whose factor is the binomial triangle exactly
tovi A = 4
tovi _cholesky(A)
tovi A
tovi A = 0
tovi _cholesky(A)
tovi A
tovi A = -1
tovi _cholesky(A)
tovi A
tovi A = (4, 2 \ 2, 3)
tovi _cholesky(A)
tovi A
tovi A[2, 2] == sqrt(2), A[1, 2] == 0, A[2, 1] == 1
tovi G = (4, 99, -7 \ 2, 5, 1e300 \ 2, 3, 6)
tovi H = (4, 2, 2 \ 2, 5, 3 \ 2, 3, 6)
tovi _cholesky(G)
tovi _cholesky(H)
tovi G == H
tovi G
tovi E = J(0, 0, .)
tovi _cholesky(E)
tovi rows(E), cols(E)
tovi eltype(E)
tovi Z = (2, 1i \ -1i, 2)
tovi _cholesky(Z)
tovi Z
tovi mreldif(Z * Z', (2, 1i \ -1i, 2)) < 1e-15, Re(Z[1, 2]) == 0, Im(Z[1, 2]) == 0
tovi N = (1, 2, 3 \ 2, 1, 4 \ 3, 4, 1)
tovi _cholesky(N)
tovi N
tovi M = (4, 2 \ ., 3)
tovi _cholesky(M)
tovi M
tovi M = (4, . \ 2, 3)
tovi _cholesky(M)
tovi M
tovi W = C((1, 0 \ 0, -1))
tovi _cholesky(W)
tovi W
tovi Re(W), Im(W)
tovi S = (1, 2, 3 \ 4, 5, 6)
capture noisily tovi _cholesky(S)
display _rc
tovi S
tovi T = ("a", "b" \ "c", "d")
capture noisily tovi _cholesky(T)
display _rc
capture noisily tovi _cholesky(J(1, 2, 1i))
display _rc
tovi
real scalar pascal_exact(real scalar n)
{
	real matrix c, R, P, B
	c = (0::n-1)
	R = c * J(1, n, 1)
	P = comb(R + R', R)
	_cholesky(P)
	B = comb(R, R')
	_editmissing(B, 0)
	return(P == B)
}
ok = 1
for (n = 1; n <= 10; n++) ok = ok & pascal_exact(n)
ok
end
tovi c = (0::4)
tovi R = c * J(1, 5, 1)
tovi P = comb(R + R', R)
tovi _cholesky(P)
tovi P
