* the radix-2 transforms in place: the positive sign convention, the inverse giving back the input with noise parts exactly 0, a 1 x 1 and an empty vector, missing input, the refusals (length not a power of two, a matrix, a real vector), and lengths 2 to 65536 against the closed form of geometric sequences
tovi
real scalar maxabs(numeric matrix M) return(colmaxabs(rowmaxabs(M)))
h = C((1, 0, 0, 0))
_fft(h)
h
h = C((0, 1, 0, 0))
_fft(h)
h
_invfft(h)
h
h = C((1, 2, 3, 4, 5, 6, 7, 8)', (0, 1, 0, -1, 0, 2, 0, 0)')
g = h
_fft(g)
_invfft(g)
mreldif(g, h) < 1e-15
Im(g)[(1, 3, 5, 7, 8)]'
h = 2 + 3i
_fft(h)
h
_invfft(h)
h
h = C(J(1, 0, .))
_fft(h)
rows(h), cols(h)
h = C((1, ., 3, 4))
_fft(h)
h
_fft(C((1, 2, 3)))
_fft(C((1, 2, 3, 4, 5, 6)))
_fft(C((1, 2 \ 3, 4)))
_fft((1, 2, 3, 4))
_invfft("a")
// h_j = r^j + (r i)^j / 2, whose transform is
// H_k = (1 - r^n) / (1 - r w^k) + (1 - (r i)^n) / (1 - r i w^k) / 2, w = exp(2 pi i / n).
real scalar fft_ok(real scalar n)
{
	real rowvector j, rj
	complex rowvector iv, h, w, H
	real scalar r, rn
	r = 0.999
	j = (0..n - 1)
	rj = exp(j :* ln(r))
	iv = (1, 1i, -1, -1i)[mod(j, 4) :+ 1]
	h = rj :* (1 :+ 0.5 :* iv)
	w = C(cos(8 * atanr(1) :* j :/ n), sin(8 * atanr(1) :* j :/ n))
	rn = exp(n * ln(r))
	H = (1 - rn) :/ (1 :- r :* w) :+ 0.5 :* (1 - rn * (1, 1i, -1, -1i)[mod(n, 4) + 1]) :/ (1 :- r * 1i :* w)
	_fft(h)
	return(maxabs(h - H) / maxabs(H) < 1e-12)
}
ok = 1
for (k = 1; k <= 16; k++) ok = ok & fft_ok(2^k)
ok
end
