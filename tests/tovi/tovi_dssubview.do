* subviews and selections: views stay views with the representation their rows allow, arrays are copied, ends rounded and refused, and an output that is also an input is made from the input as it was
drop _all
set obs 6
generate a = _n
generate b = 10*_n
generate c = 100*_n
tovi V = .
tovi nv_view(V, (2, 5), ("a", "b", "c"))
tovi X = .
tovi nv_subview(X, V, (2, 3), (1, 3))
tovi tovi_representation(X)
tovi X
tovi nv_subview(X, V, (1 \ 4), (3 \ 3))
tovi tovi_representation(X)
tovi X
tovi nv_subview(X, V, ., 2)
tovi tovi_representation(X)
tovi X
tovi X[1, 1] = -20
tovi nv_data(2, "b")
tovi nv_subview(X, X, (2, 3), .)
tovi tovi_representation(X)
tovi X
* on arrays
tovi A = (1, 2, 3 \ 4, 5, 6 \ 7, 8, 9)
tovi nv_subview(X, A, 2.5, .)
tovi X
tovi nv_subview(X, A, (3, 2), .)
tovi rows(X), cols(X)
tovi nv_subview(X, A, (., .), (1, 2))
tovi X
tovi nv_subview(X, A, (1, 1 \ 3, 3), (3, 1))
tovi X
tovi nv_subview(X, A, 1, (2 \ 3))
tovi X
capture noisily tovi nv_subview(X, A, (4, 2), .)
capture noisily tovi nv_subview(X, A, 4, .)
capture noisily tovi nv_subview(X, A, 0.4, .)
capture noisily tovi nv_subview(X, A, (1, 2, 3), .)
capture noisily tovi nv_subview(X, A, 1, (1 \ 2 \ 3))
capture noisily tovi nv_subview(X, A, "1", .)
capture noisily tovi nv_subview(X, 1i, 1, 1)
tovi X
tovi nv_subview(A, A, (2, 3), (2, 3))
tovi A
tovi T = ("a", "b" \ "c", "d")
tovi nv_subview(X, T, 2, .)
tovi X
* selection
tovi nv_view(V, (1, 3), ("a", "b"))
tovi nv_select(X, V, (1 \ 0 \ 1))
tovi tovi_representation(X)
tovi X
tovi nv_select(X, V, (0, 1))
tovi tovi_representation(X)
tovi X
tovi nv_select(X, V, (1 \ . \ 2))
tovi tovi_representation(X)
tovi nv_view(V, 4, "c")
tovi nv_select(X, V, 0)
tovi tovi_representation(X)
tovi rows(X), cols(X)
tovi nv_view(V, (2 \ 4 \ 6), ("a", "c"))
tovi nv_select(X, V, (0 \ 1 \ 1))
tovi X
tovi nv_select(V, V, (1, 0))
tovi tovi_representation(V)
tovi V
capture noisily tovi nv_select(X, V, (1 \ 1))
capture noisily tovi nv_select(X, V, (1, 1 \ 1, 1))
tovi A = (1, 2 \ 3, 4 \ 5, 6)
tovi nv_select(X, A, (1 \ 0 \ 1))
tovi X == select(A, (1 \ 0 \ 1))
tovi nv_select(A, A, (0, 1))
tovi A
tovi nv_select(X, 5, 0)
tovi rows(X), cols(X)
