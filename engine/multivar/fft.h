// The fft command: the direct discrete Fourier transform (or the unscaled
// inverse) of a contiguous, evenly spaced time series.
#pragma once

// fft x [y] [if] [in], generate(re im) [idft n(#)].  0, 1 on Break, or a
// return code.
[[nodiscard]] int fft_cmd();
