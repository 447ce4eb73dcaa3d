# The kmeans fixture of tests/multivar/cluster_kmeans.do and its reference
# (not run by CI; its output is pasted into the test): 60 observations of
# two variables in three groups, drawn with a fixed seed and rounded to two
# decimals, then three seed observations; R's kmeans with the Lloyd
# algorithm from those seeds gives the groups and the final centres.
# Usage: Rscript tools/cluster_reference.R data|kmeans
set.seed(20260)
centres <- rbind(c(0, 0), c(4, 1), c(1, 5))
x <- round(do.call(rbind, lapply(1:3, function(g)
  cbind(rnorm(20, centres[g, 1], 1), rnorm(20, centres[g, 2], 1)))), 2)
x <- x[sample(nrow(x)), ]
seeds <- rbind(c(-1, 1), c(3, 3), c(2, 4))
which <- commandArgs(trailingOnly = TRUE)[1]
if (which == "data") {
  cat("input double(x y)\n")
  for (i in seq_len(nrow(x))) cat(x[i, 1], x[i, 2], "\n")
  for (i in 1:3) cat(seeds[i, 1], seeds[i, 2], "\n")
  cat("end\n")
} else {
  fit <- kmeans(x, centers = seeds, algorithm = "Lloyd", iter.max = 100)
  cat(sprintf("matrix input G = (%s)\n", paste(fit$cluster, collapse = ", ")))
  cells <- apply(fit$centers, 1, function(r) paste(formatC(r, digits = 17, format = "g"),
                                                   collapse = ", "))
  cat(sprintf("matrix input M = (%s)\n", paste(cells, collapse = " \\ ")))
  cat(sprintf("* %d iterations\n", fit$iter))
}
