# The kmeans fixture of tests/multivar/cluster_kmeans.do and its reference
# (not run by CI; its output is pasted into the test): 60 observations of
# two variables in three groups, drawn with a fixed seed and rounded to two
# decimals, then three seed observations; R's kmeans with the Lloyd
# algorithm from those seeds gives the groups and the final centres.
# Usage: Rscript tools/cluster_reference.R data|kmeans|hier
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
} else if (which == "kmeans") {
  fit <- kmeans(x, centers = seeds, algorithm = "Lloyd", iter.max = 100)
  cat(sprintf("matrix input G = (%s)\n", paste(fit$cluster, collapse = ", ")))
  cells <- apply(fit$centers, 1, function(r) paste(formatC(r, digits = 17, format = "g"),
                                                   collapse = ", "))
  cat(sprintf("matrix input M = (%s)\n", paste(cells, collapse = " \\ ")))
  cat(sprintf("* %d iterations\n", fit$iter))
}

# The hierarchical fixture of tests/multivar/cluster_hier.do, written as
# cluster_hier.csv: 40 observations of x1-x3 (rounded so that no two
# pairwise distances tie), then for each linkage its merge heights sorted
# (h_<linkage>, 39 rows) and R's cophenetic matrix (c_<linkage>_<j>, column
# j), from hclust on L2 distances (average, complete, single, mcquitty as
# waverage) or squared L2 distances (median, centroid, ward.D as wards).
# Usage: Rscript tools/cluster_reference.R hier > cluster_hier.csv
if (which == "hier") {
  set.seed(4077)
  X <- round(matrix(rnorm(120, sd = 2), ncol = 3), 3)
  d <- dist(X)
  stopifnot(!any(duplicated(as.vector(d))), !any(duplicated(as.vector(d^2))))
  out <- data.frame(x1 = X[, 1], x2 = X[, 2], x3 = X[, 3])
  methods <- c(average = "average", complete = "complete", single = "single",
               waverage = "mcquitty", median = "median", centroid = "centroid",
               wards = "ward.D")
  for (m in names(methods)) {
    dd <- if (m %in% c("median", "centroid", "wards")) d^2 else d
    fit <- hclust(dd, methods[[m]])
    out[[paste0("h_", m)]] <- c(sort(fit$height), NA)
    C <- as.matrix(cophenetic(fit))
    for (j in 1:40) out[[paste0("c_", m, "_", j)]] <- C[, j]
  }
  out[] <- lapply(out, function(v) ifelse(is.na(v), ".", trimws(formatC(v, digits = 17,
                                                                        format = "g"))))
  write.csv(out, row.names = FALSE, quote = FALSE)
}
