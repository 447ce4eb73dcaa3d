// The in-place radix-2 fast Fourier transform of a complex vector whose
// length is a power of two: _fft() with the positive sign in the exponent,
// _invfft() with the negative one, scaled by 1/n and cleared of noise.
#pragma once
#include <cstdint>

#include "tovi/compiler/vm/builtins.h"

void tovi_bi_fft(int argc);
void tovi_bi_invfft(int argc);
// The transform of the n elements re[k] + i im[k] (n a power of two),
// sign +1 or -1 in the exponent, unscaled.  False with status 1 on Break.
bool tovi_fft_planes(double *re, double *im, int64_t n, int sign);

inline constexpr tovi_builtin_reg tovi_fft_builtins[] = {
    {74, tovi_bi_fft},
    {75, tovi_bi_invfft},
};
