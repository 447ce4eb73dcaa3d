* singular value decompositions: _svd_la() in its three forms (values only, U over A, full), empty, missing and complex input, and its refusals; _svd_2() and ginvr() through the Golub-Reinsch kernel, the edit tolerance from the global _ginvEditVal, the refusals; singular values of fixed 40 x 25 matrices against 50-digit references
tovi
real scalar maxabs(numeric matrix M) return(colmaxabs(rowmaxabs(M)))
A = (3, 0 \ 0, 4)
s = .
_svd_la(A, s)
s
rows(A), cols(A)
X = (1, 2 \ 3, 4 \ 5, 7)
A = X
Vt = .
_svd_la(A, s, Vt)
rows(A), cols(A), rows(Vt), cols(Vt)
maxabs(A' * A - I(2)) < 1e-14, maxabs(A * (Vt :* s) - X) < 1e-14
A = X'
U = .
_svd_la(A, U, s, Vt)
rows(U), cols(U), rows(s), cols(s), rows(Vt), cols(Vt), rows(A), cols(A)
maxabs(U * (s :* Vt[1..2, .]) - X') < 1e-14
A = X'
_svd_la(A, s, Vt)
rows(s), cols(s), rows(A), cols(A)
A = J(0, 3, .)
_svd_la(A, s)
rows(s), cols(s)
A = (1, . \ 3, 4 \ 5, 6)
_svd_la(A, s, Vt)
A \ s' \ Vt
A = (1, . \ 3, 4)
_svd_la(A, U, s, Vt)
U \ Vt
s
rows(A), cols(A)
Z = C(X, X :* 0.5)
A = Z
_svd_la(A, U, s, Vt)
eltype(s), eltype(U), eltype(Vt)
maxabs(U[., 1..2] * (s :* Vt) - Z) < 1e-14
_svd_la("a", s)
_svd_la(X, X)
A = (3, 0 \ 0, 4)
V = .
_svd_2(A, s, V)
s
maxabs(A * (V' :* s') - (3, 0 \ 0, 4))
_svd_2(A, s, s)
_svd_2((1, 2), s, V)
_svd_2(1i, s, V)
_svd_2((1, . \ 2, 3), s, V)
_svd_2(J(0, 0, .), s, V)
rows(s), cols(s), rows(V), cols(V)
A = X
_svd_2(A, s, V)
maxabs(A * (V' :* s') - X) < 1e-14, maxabs(V' * V - I(2)) < 1e-14
ginvr(I(2))
ginvr((1 \ 1))
ginvr((1, 1 \ 1, 1))
rows(ginvr(J(0, 0, .))), cols(ginvr(J(0, 0, .)))
maxabs(ginvr(X) - invsym(X' * X) * X') < 1e-12
ginvr((1, 2))
ginvr((1, . \ 2, 3))
ginvr(1i)
ginvr((1, 0 \ 0, 0.4))
_ginvEditVal = 0.5
ginvr((1, 0 \ 0, 0.4))
_ginvEditVal = (0.5, 0.5)
ginvr((1, 0 \ 0, 0.4))
real matrix fixed(real scalar s)
{
	real matrix i, j
	i = (1::40) * J(1, 25, 1)
	j = J(40, 1, 1) * (1..25)
	return(mod(37 :* i :+ 91 :* j :+ 17 * s, 101) :/ 101 :- 0.5 :+ 1 :/ (i :+ j))
}
real scalar sv_ok(real scalar k, real rowvector known)
{
	real matrix A, V
	real rowvector s
	A = fixed(k)
	s = V = .
	_svd_2(A, s, V)
	if (maxabs(fixed(k) - A * (V' :* s')) > 1e-13 * maxabs(fixed(k))) return(0)
	s = s[order(-s', 1)]
	return(maxabs(s - known) / known[1] < 1e-12)
}
// Singular values from tools/tovi_linalg_ref.py (tests/tovi/linalg/svd_values.txt).
sv1 = (5.1358758174307077503, 5.108805697762410344, 2.6907600819732525494, 2.6713332072158275416, 1.9902781716260540376, 1.9204475769497950376, 1.7177688708072594144, 1.5825372883754243406, 1.4793106158286875285, 1.4472992349763691226, 0.78702750505050975631, 0.29572842855942637302, 0.042849025474615967595, 0.015537771532652243232, 0.0016282889238101822407, 0.00011195388999005648355, 5.9557531558095042701e-6, 3.5078165600590077632e-7, 2.07194078523624701e-8, 7.1331354286923110916e-10, 2.9818376223451178719e-11, 8.9629855109162108619e-13, 2.4782164520159321484e-14, 3.8575821310956164804e-16, 6.5962176835611438154e-17)
sv2 = (5.2767438512717768754, 5.0410717771781315859, 2.745547262496506367, 2.6303678038949492191, 2.0013550861788693006, 1.9584476988343759696, 1.74475113111143507, 1.6073684490456504413, 1.457906818512687472, 1.4228501728739718225, 0.43356544899325781212, 0.06805292623322686023, 0.022460710071671217773, 0.003716731689046698191, 0.00031832895556988849663, 0.000020480227800739109529, 1.2211381616059021408e-6, 7.7726548114676367886e-8, 4.1217498053878522171e-9, 1.3438359398984578579e-10, 5.6441478377408588691e-12, 1.7900929196875357772e-13, 4.3452000461222547875e-15, 1.0795091307634657885e-16, 9.8581803194515252563e-17)
sv3 = (5.281402883959752466, 5.0616087846584121293, 2.7442288662133360862, 2.6175948284008581474, 2.0246886955587643687, 1.8983263327659715854, 1.7394717096719227614, 1.6434581510862425126, 1.5529918891502283866, 1.4042770473584913776, 0.40752837459818701526, 0.068794213726353720793, 0.023816501069068382823, 0.0035285063625539614302, 0.00031273761161058243212, 0.000021539165667174273099, 1.2078030650881626998e-6, 7.6116503739292697323e-8, 4.0872705237985049113e-9, 1.3059239870079297911e-10, 6.1683149254755115424e-12, 1.7258810849510485097e-13, 4.2242409363230537263e-15, 1.1617949322181782916e-16, 8.1239105448478600016e-17)
sv_ok(1, sv1), sv_ok(2, sv2), sv_ok(3, sv3)
end
