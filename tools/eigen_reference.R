# Reference values for matrix eigenvalues: companion matrices of polynomials
# with known roots (degree 5 with the complex pair 1 +- 2i; x^8 - 256) and
# random 6 x 6 and 20 x 20 matrices with R's eigen(only.values = TRUE).
# Writes tests/multivar/eigenvalues.values.txt, a do-file defining A1..A4
# and the expected real and imaginary parts ER1..ER4, EI1..EI4 (in R's
# order; the test compares them as sets).  Never run by CI.
companion <- function(coef) {  # monic, coef = c(a0, ..., a_{n-1})
  n <- length(coef)
  m <- matrix(0, n, n)
  if (n > 1) m[cbind(2:n, 1:(n - 1))] <- 1
  m[, n] <- -coef
  m
}
p5 <- c(-30, 67, -58, 28, -8)  # (x-1)(x-2)(x-3)(x^2-2x+5) = x^5-8x^4+28x^3-58x^2+67x-30
roots5 <- c(1, 2, 3, complex(real = 1, imaginary = 2), complex(real = 1, imaginary = -2))
p8 <- c(-256, rep(0, 7))
roots8 <- 2 * exp(1i * pi * (0:7) / 4)
set.seed(61)
r6 <- matrix(round(rnorm(36), 4), 6, 6)
r20 <- matrix(round(runif(400, -1, 1), 4), 20, 20)
mats <- list(companion(p5), companion(p8), r6, r20)
vals <- list(roots5, roots8, eigen(r6, only.values = TRUE)$values,
             eigen(r20, only.values = TRUE)$values)
row_text <- function(v) paste(sprintf("%.17g", v), collapse = ", ")
out <- file("tests/multivar/eigenvalues.values.txt", "w")
writeLines("* written by tools/eigen_reference.R", out)
for (k in seq_along(mats)) {
  m <- mats[[k]]
  rows <- apply(m, 1, row_text)
  # a row at a time: a matrix literal holds a limited number of values
  writeLines(sprintf("matrix A%d = (%s)", k, rows[1]), out)
  for (i in seq_along(rows)[-1]) writeLines(sprintf("matrix A%d = A%d \\ (%s)", k, k, rows[i]), out)
  v <- as.complex(vals[[k]])
  writeLines(sprintf("matrix ER%d = (%s)", k, row_text(Re(v))), out)
  writeLines(sprintf("matrix EI%d = (%s)", k, row_text(Im(v))), out)
}
close(out)
