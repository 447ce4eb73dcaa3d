* the general eigensystem bridge: a rotation's conjugate eigenvalues and vectors, real diagonal input with zero imaginary parts, left vectors as rows with W a column, the side taken exactly (and rounded only for missing input), condition numbers on request, balancing off, A consumed, empty and missing input, the refusals, and companion matrices of known roots
tovi
real scalar maxabs(numeric matrix M) return(colmaxabs(rowmaxabs(M)))
A = (0, -1 \ 1, 0)
V = W = .
_eigen_la(1, A, V, W, 0, 0)
W
V[., 1] == conj(V[., 2])
mreldif((0, -1 \ 1, 0) * V, V :* W) < 1e-15
rows(A), cols(A)
eltype(A)
A = (3, 0, 0 \ 0, -1, 0 \ 0, 0, 2)
_eigen_la(1, A, V, W, 0, 0)
Re(W)
Im(W) \ Im(V)
A = (3, 1, 0 \ 1, 2, 1 \ 0, 4, 1)
B = A
_eigen_la(2, B, V, W, 0, 0)
rows(W), cols(W)
maxabs(V * A - W :* V) < 1e-13 * maxabs(V * A)
B = A
V = "kept"
_eigen_la(1.5, B, V, W, 0, 0)
V
rows(W), cols(W)
B = (1, . \ 0, 1)
_eigen_la(1.5, B, V, W, 0, 0)
W, V
rows(W), cols(W), rows(V), cols(V)
rc = 1
B = (1, . \ 0, 1)
_eigen_la(0, B, V, W, rc, 0)
W \ rc
B = (1, 100 \ 0, 2)
rc = .
_eigen_la(0, B, V, W, rc, 0)
rc
B = (1, 100 \ 0, 2)
rc = 1
_eigen_la(0, B, V, W, rc, 1)
mreldif(rc, J(1, 2, 1 / sqrt(10001))) < 1e-14
B = (3, 1, 0 \ 1, 2, 1 \ 0, 4, 1)
rc = 1
_eigen_la(1, B, V, W, rc, 1)
rc
B = J(0, 0, .)
_eigen_la(1, B, V, W, 0, 0)
rows(W), cols(W), rows(V), cols(V)
eltype(W)
eltype(V)
B = J(0, 0, .)
rc = 1
_eigen_la(2, B, V, W, rc, 0)
rows(W), cols(W), rows(rc), cols(rc)
Z = C(uniform(6, 6), uniform(6, 6))
B = Z
_eigen_la(1, B, V, W, 0, 0)
maxabs(Z * V - V :* W) < 1e-13 * maxabs(Z * V)
B = Z
_eigen_la(2, B, V, W, 0, 0)
maxabs(V * Z - W :* V) < 1e-13 * maxabs(V * Z)
B = I(2)
_eigen_la(1, B, V, V, 0, 0)
_eigen_la(1, B, B, W, 0, 0)
_eigen_la(1, (1, 2), V, W, 0, 0)
_eigen_la(1, B, V, W, (1, 2), 0)
_eigen_la(1, B, V, W, 0, "a")
_eigen_la(1i, B, V, W, 0, 0)
rows(B), cols(B)
// Roots of a polynomial with leading coefficient 1 and coefficients c
// (highest first), from its companion matrix, sorted by real then
// imaginary part.
complex colvector roots(real rowvector c)
{
	real matrix A
	complex matrix V, W
	real scalar n
	n = cols(c)
	A = J(n, n, 0)
	A[1, .] = -c
	if (n > 1) A[2..n, 1..n - 1] = I(n - 1)
	V = W = .
	if (_eigen_la(0, A, V, W, 0, 0)) return(J(0, 1, 1i))
	W = W'
	return(W[order((round(Re(W), 1e-8), Im(W)), (1, 2))])
}
r = roots((-21, 175, -735, 1624, -1764, 720))
maxabs(r - (1::6)) < 1e-10
r = roots((0, 0, 0, 1))
s = sqrt(0.5)
maxabs(r - (-s - s * 1i \ -s + s * 1i \ s - s * 1i \ s + s * 1i)) < 1e-10
end
