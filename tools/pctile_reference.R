# Reference percentiles of the fixture x of tests/estim/pctile.csv by
# quantile(type = 2), the default definition, and type = 6, the
# interpolating one; printed as the scalars the test reads.  Run by hand:
#   Rscript tools/pctile_reference.R tests/estim/pctile.csv
args <- commandArgs(trailingOnly = TRUE)
d <- read.csv(if (length(args)) args[1] else "pctile.csv")
p <- c(1, 10, 25, 33, 50, 66.5, 75, 90, 99)
x <- d$x[!is.na(d$x)]
for (t in c(2, 6)) {
  q <- quantile(x, p / 100, type = t, names = FALSE)
  cat(sprintf("scalar r_t%d_%d = %.17g\n", t, seq_along(p), q), sep = "")
}
