* cross() of a matrix against a column: every element to the last bit, with
* weights, constants, missing rows, zeros in the last rows, views, an odd
* and a large number of columns, and a 1 x 1 X
set seed 31
set obs 1003
forvalues j = 1/17 {
  generate double x`j' = uniform() - 0.3
}
replace x2 = 0 if _n > 995
replace x3 = 0 if mod(_n, 3) == 0
replace x5 = -x5 * 1e10 if mod(_n, 7) == 0
generate double y = x1 + 2 * x2 + invnormal(uniform())
generate double w = 1 + int(4 * uniform())
generate double ym = y
replace ym = . if mod(_n, 101) == 0
tovi
void show(real matrix A) {
  real scalar i, j
  for (i = 1; i <= rows(A); i++) {
    for (j = 1; j <= cols(A); j++) printf("%21x ", A[i, j])
    printf("\n")
  }
}
X = nv_data(., ("x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10"))
y = nv_data(., "y")
ym = nv_data(., "ym")
w = nv_data(., "w")
show(cross(X, y))
show(cross(X, ym))
show(cross(X, w, y))
show(cross(X, 2, y))
show(cross(X, 1, y, 0))
show(cross(X, 1, y, 1))
show(cross(X[|1, 1 \ 998, 10|], y[|1 \ 998|]))
show(cross(X[|1, 1 \ 1001, 3|], y[|1 \ 1001|]))
show(cross(nv_data(., ("x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10", "x11", "x12", "x13", "x14", "x15", "x16", "x17")), y))
show(cross(nv_data(., ("x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10", "x11", "x12", "x13", "x14", "x15", "x16")), ym))
V = .
nv_view(V, ., ("x1", "x2", "x3", "x4", "x5"))
show(cross(V, y))
show(cross(3, y))
show(invsym(cross(X, X)) * cross(X, y))
end
