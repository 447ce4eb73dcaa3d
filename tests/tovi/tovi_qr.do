* the Householder QR bridges: the column permutation chosen by norm or forced to the front, tau's shape, orthonormal Q1 with Q1*R = A*P, Q'*(A*P) = R over zeros and back, real and complex, missing and empty input, and the refusals with A unchanged
tovi
A = (1, 5 \ 2, 6 \ 3, 7)
H = A
tau = "x"
p = .
_hqrdp_la(H, tau, p)
p
rows(tau), cols(tau), eltype(tau)
p = (0, 1)
H = (3, 1 \ 4, 1 \ 0, 1)
_hqrdp_la(H, tau, p)
p
p = (0, 2)
H = A
_hqrdp_la(H, tau, p)
H == A
p = 1
_hqrdp_la(H, tau, p)
H == A
H = A'
_hqrdp_la(H, tau, .)
H == A'
_hqrdp_la(H, tau, (0 \ 0))
H = (1, . \ 2, 3)
p = .
_hqrdp_la(H, tau, p)
H \ tau \ p
H = J(3, 0, .)
p = J(1, 0, .)
_hqrdp_la(H, tau, p)
rows(tau), cols(tau)
numeric matrix upper(numeric matrix H)
{
	numeric matrix R
	real scalar i, j, n
	n = cols(H)
	R = J(n, n, H[1, 1] * 0)
	for (i = 1; i <= n; i++) for (j = i; j <= n; j++) R[i, j] = H[i, j]
	return(R)
}
numeric matrix zeros_below(numeric matrix Y, numeric matrix R)
{
	numeric matrix Z
	Z = J(rows(Y), cols(Y), R[1, 1] * 0)
	Z[1..rows(R), .] = R
	return(Z)
}
real scalar qr_ok(numeric matrix A)
{
	numeric matrix H, tau, Q, R, AP, Y
	real matrix p
	H = A
	p = .
	_hqrdp_la(H, tau, p)
	R = upper(H)
	Q = H
	_hqrdq1(Q, tau)
	AP = A[., p]
	Y = AP
	_hqrdmult(H, tau, Y, 1)
	if (mreldif(Y, zeros_below(Y, R)) > 1e-14) return(0)
	_hqrdmult(H, tau, Y, 0)
	if (mreldif(Y, AP) > 1e-14) return(0)
	return(mreldif(Q' * Q, I(cols(A))) < 1e-14 & mreldif(Q * R, AP) < 1e-14)
}
qr_ok((1, 5 \ 2, 6 \ 3, 7)), qr_ok(uniform(40, 12)), qr_ok(C(uniform(40, 12), uniform(40, 12))), qr_ok(C(uniform(5, 5), uniform(5, 5)))
H = A
p = .
_hqrdp_la(H, tau, p)
Y = (1, 2 \ ., 4 \ 5, 6)
_hqrdmult(H, tau, Y, 0)
Y
Y = J(3, 0, .)
_hqrdmult(H, tau, Y, 0)
rows(Y), cols(Y)
_hqrdmult(C(H), C(tau), (1 \ 2 \ 3), 0)
_hqrdmult(H, tau, (1 \ 2), 0)
_hqrdmult(H, tau, (1 \ 2 \ 3), (0, 1))
_hqrdmult(H, tau[1], (1 \ 2 \ 3), 0)
_hqrdmult(H, tau', (1 \ 2 \ 3), 0)
_hqrdmult(H, tau, "a", 0)
_hqrdq1(H, C(tau))
_hqrdq1(H, tau[1])
Q = H'
_hqrdq1(Q, tau)
_hqrdq1(Q, (tau, 0))
Q = (1, . \ 2, 3)
_hqrdq1(Q, tau)
Q
end
