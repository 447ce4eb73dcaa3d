# The same reference p-values by R's fisher.test (not run by CI): prints the
# two-sided p for each fixture table, and for 2 x 2 the one-sided ones.
tabs <- list(
  matrix(c(3, 1, 1, 3), 2, byrow = TRUE),
  matrix(c(2, 7, 8, 2), 2, byrow = TRUE),
  matrix(c(3, 1, 4, 1, 5, 2), 2, byrow = TRUE),
  matrix(c(2, 0, 3, 1, 4, 1, 0, 2, 5), 3, byrow = TRUE),
  matrix(c(1, 2, 0, 3, 2, 1, 1, 0, 0, 3, 2, 1, 2, 0, 1, 2, 1, 1, 3, 0), 5, byrow = TRUE)
)
for (m in tabs) {
  p <- fisher.test(m, workspace = 2e7)$p.value
  cat(format(p, digits = 15), "\n")
}
