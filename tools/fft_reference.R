# Reference values for fft: R's fft (inverse = TRUE, unscaled, for idft) of
# real series of lengths 2, 7, 8, 13 and 64 and of a complex series of
# length 12, stacked in one dataset (case c in observations given by the
# scalars from_c, to_c).  Writes tests/multivar/fft.values.txt, a do-file
# that inputs t x y and the expected re/im of both directions.  Never run by CI.
set.seed(61)
lens <- c(2, 7, 8, 13, 64, 12)
rows <- list()
scal <- character()
at <- 1
for (c in seq_along(lens)) {
  n <- lens[c]
  x <- round(rnorm(n) * 10, 3)
  y <- if (c == 6) round(runif(n, -5, 5), 3) else rep(0, n)
  z <- complex(real = x, imaginary = y)
  f <- fft(z)
  g <- fft(z, inverse = TRUE)
  rows[[c]] <- data.frame(x = x, y = y, fre = Re(f), fim = Im(f), ire = Re(g), iim = Im(g))
  scal <- c(scal, sprintf("scalar from_%d = %d", c, at), sprintf("scalar to_%d = %d", c, at + n - 1),
            sprintf("scalar mag_%d = %.17g", c, max(Mod(f), Mod(g))))
  at <- at + n
}
d <- do.call(rbind, rows)
out <- file("tests/multivar/fft.values.txt", "w")
writeLines("* written by tools/fft_reference.R", out)
writeLines("input double(t x y fre fim ire iim)", out)
for (i in seq_len(nrow(d)))
  writeLines(paste(c(i, sprintf("%.17g", unlist(d[i, ]))), collapse = " "), out)
writeLines("end", out)
writeLines(scal, out)
close(out)
