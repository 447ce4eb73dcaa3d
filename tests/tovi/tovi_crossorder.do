* cross() adds each element's terms in row order whatever way it groups the rows: bit for bit against a row-by-row sum for 1 to 18 columns, rows left out for a missing value or weight, weights, constants and the general form
tovi
real matrix rowcross(real matrix X, real colvector w, real scalar con, real matrix Z, real scalar zcon, real scalar sym)
{
	real scalar i, j, k, a
	real matrix R
	real rowvector x, z
	R = J(cols(X) + con, cols(Z) + zcon, 0)
	for (i = 1; i <= rows(X); i++) {
		x = con ? (X[i, .], 1) : X[i, .]
		z = zcon ? (Z[i, .], 1) : Z[i, .]
		if (missing(x) | missing(z) | missing(w[i])) continue
		for (j = 1; j <= cols(x); j++) {
			a = w[i] * x[j]
			for (k = 1; k <= (sym ? j : cols(z)); k++) R[j, k] = R[j, k] + a * z[k]
		}
	}
	if (sym) {
		for (j = 1; j <= rows(R); j++) {
			for (k = 1; k < j; k++) R[k, j] = R[j, k]
		}
	}
	return(R)
}
real rowvector checks(real scalar c)
{
	real matrix X, Y
	real colvector one, w
	X = sin((1::103) * (1..c) :* 0.37 :+ 0.1) :* 1e3
	X[5, c] = .
	X[40, 1] = .a
	Y = X
	one = J(103, 1, 1)
	w = 1 :+ mod(1::103, 7) :/ 3
	w[77] = .
	return((cross(X, X) == rowcross(X, one, 0, X, 0, 1),
	        cross(X, 1, X, 1) == rowcross(X, one, 1, X, 1, 1),
	        cross(X, w, X) == rowcross(X, w, 0, X, 0, 1),
	        cross(X, 1, w, X, 1) == rowcross(X, w, 1, X, 1, 1),
	        cross(X, Y) == rowcross(X, one, 0, Y, 0, 0),
	        cross(X, 0, w, Y, 1) == rowcross(X, w, 0, Y, 1, 0)))
}
R = J(0, 6, .)
for (c = 1; c <= 18; c++) R = R \ checks(c)
colsum(R)
end
