# Reference matrices for tests/multivar/dissim_continuous.do and
# dissim_gower.do from R's own distance routines (not run by CI; its output
# is pasted into the tests as `matrix input` lines): dist() for the L
# family, cor() for correlation, a cosine written out for angular, and
# cluster::daisy(metric = "gower") for Gower on the attributes where the
# two definitions agree (no constant attribute).
# Usage: Rscript tools/dissim_reference.R continuous|gower
library(cluster)
emit <- function(name, m) {
  m <- as.matrix(m)
  cells <- ifelse(is.na(m), ".", trimws(formatC(m, digits = 17, format = "g")))
  rows <- apply(cells, 1, paste, collapse = ", ")
  cat(sprintf("matrix input %s = (%s)\n", name, paste(rows, collapse = " \\ ")))
}
cosine <- function(X) {
  S <- X %*% t(X)
  S / sqrt(diag(S) %o% diag(S))
}
which <- commandArgs(trailingOnly = TRUE)[1]
if (which == "continuous") {
  X <- matrix(c(1.5, 0, 3, -1, -2, 2, 3, 0.5, 0, -1, 0, 2, 3, 2, -1, 0,
                3, 5, 2, -2, -1.25, 0, 2.25, 1, 4, -2.5, 0, 3, 0, 1, -4, 3,
                2.5, 1, 1.5, 0, -3, 4, 0, -1.5, 1, -0.5, 2, 0, 0.75, 2, 3, 1),
              ncol = 4, byrow = TRUE)
  for (tag in c("o", "v")) {
    Y <- if (tag == "o") X else t(X)
    emit(paste0("Q", tag, 1), dist(Y, "manhattan"))
    emit(paste0("Q", tag, 2), dist(Y, "euclidean"))
    emit(paste0("Q", tag, 3), as.matrix(dist(Y, "euclidean"))^2)
    emit(paste0("Q", tag, 4), dist(Y, "maximum"))
    emit(paste0("Q", tag, 5), dist(Y, "minkowski", p = 3))
    emit(paste0("Q", tag, 6), as.matrix(dist(Y, "minkowski", p = 3))^3)
    emit(paste0("Q", tag, 8), cor(t(Y)))
    emit(paste0("Q", tag, 9), cosine(Y))
  }
} else {
  G <- data.frame(g1 = c(1, 0, 1, NA, 0, 1, NA, 0), g2 = c(2.5, -1, NA, 4, 0, 3, NA, NA),
                  g4 = c(10, 12, 7, 10, NA, 8.5, 9, NA))
  d <- as.matrix(suppressWarnings(daisy(G, metric = "gower")))
  emit("Qn", d)
}
