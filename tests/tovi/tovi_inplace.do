* in-place transposition, conjugation, the diagonal and symmetry at the prompt, the symmetry tests and epsilon(): shapes after the change, imaginary parts, the refusals and an empty argument to epsilon()
tovi A = (1,2,3 \ 4,5,6)
tovi _transposeonly(A)
tovi A
tovi r = (1,2,3,4,5)
tovi _transposeonly(r)
tovi rows(r), cols(r)
tovi z = (1+2i, 3-4i)
tovi _transpose(z)
tovi z
tovi z = (1+2i, 3-4i)
tovi _transposeonly(z)
tovi z
tovi s = ("a", "b")
capture noisily tovi _transpose(s)
display _rc
tovi c = (1+2i, C(.a, 1), 3)
tovi _conj(c)
tovi c
tovi A = (0,0,0 \ 0,0,0)
tovi _diag(A, (7, 8))
tovi A
capture noisily tovi _diag(A, (7, 8, 9))
display _rc
capture noisily tovi _diag(A, (1, 2 \ 3, 4))
display _rc
tovi _diag(A, 5)
tovi A
tovi _diag(A, 1+1i)
tovi A
tovi eltype(A)
capture noisily tovi _diag(s, 1)
display _rc
capture noisily tovi _diag(A, ("a"))
display _rc
tovi S = (1, 9 \ 2, 3)
tovi _makesymmetric(S)
tovi S
capture noisily tovi _makesymmetric((1,2,3 \ 4,5,6))
display _rc
tovi H = (1+5i, 9 \ 2-1i, 3)
tovi _makesymmetric(H)
tovi H
tovi issymmetriconly((1, 1+1i \ 1+1i, 2)), issymmetric((1, 1+1i \ 1+1i, 2))
tovi issymmetriconly((1, 1+1i \ 1-1i, 2)), issymmetric((1, 1+1i \ 1-1i, 2))
tovi issymmetriconly(1+1i), issymmetric(1+1i)
tovi issymmetriconly(J(0,0,.)), issymmetric(J(0,0,.)), issymmetriconly(J(2,3,0)), issymmetric(J(2,3,0))
tovi epsilon(1) == 2.220446049250313e-16, epsilon(-4) == 8.881784197001252e-16, epsilon(.)
tovi epsilon((2, 5))
capture noisily tovi epsilon(J(0,0,.))
display _rc
capture noisily tovi epsilon(1i)
display _rc
