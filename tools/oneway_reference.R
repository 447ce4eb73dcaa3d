# Reference values of oneway on the four-group fixture (tests/tables/
# oneway_ref.dta, made from tools/tabsum_reference.py --input): the
# analysis of variance by aov, Bartlett's test by bartlett.test, and the
# pairwise p-values, Bonferroni by pairwise.t.test(pool.sd = TRUE,
# p.adjust = "bonferroni"), Scheffe and Sidak by their pf / pt formulas.
#   Rscript tools/oneway_reference.R values   the do-file fragment
#     tests/tables/oneway_ref.values.txt
#   Rscript tools/oneway_reference.R pairs    C++ rows for tabsum_test.cpp
# Not run by CI.
g <- c(rep(1, 5), rep(2, 8), rep(3, 3), rep(4, 11))
y <- c(12.1, 14.3, 11.8, 13.9, 12.7,
       15.2, 16.8, 14.1, 17.5, 15.9, 16.2, 18.0, 14.7,
       11.0, 19.5, 13.2,
       13.3, 13.8, 12.9, 14.4, 13.1, 13.6, 14.0, 12.8, 13.5, 13.9, 14.2)
f <- factor(g)
k <- nlevels(f)
N <- length(y)
fit <- anova(lm(y ~ f))
mss <- fit[1, "Sum Sq"]; rss <- fit[2, "Sum Sq"]
dfr <- N - k; msw <- rss / dfr
bt <- bartlett.test(y, f)
pb <- pairwise.t.test(y, f, pool.sd = TRUE, p.adjust.method = "bonferroni")$p.value
out <- function(name, x) cat(sprintf("scalar ref_%s = %.17g\n", name, x))
what <- commandArgs(trailingOnly = TRUE)[1]
if (is.na(what) || what == "values") {
  out("N", N); out("mss", mss); out("df_m", k - 1); out("rss", rss); out("df_r", dfr)
  out("F", fit[1, "F value"]); out("pF", fit[1, "Pr(>F)"])
  out("chi2bart", bt$statistic); out("df_bart", bt$parameter); out("pbart", bt$p.value)
} else {
  m <- k * (k - 1) / 2
  means <- tapply(y, f, mean); n <- tapply(y, f, length)
  for (i in 2:k) for (j in 1:(i - 1)) {
    t <- abs(means[i] - means[j]) / sqrt((1 / n[j] + 1 / n[i]) * msw)
    pt2 <- 2 * pt(t, dfr, lower.tail = FALSE)
    cat(sprintf("    {%d, %d, %.17g, %d, %d, %.17g, %.17g, %.17g},\n", i - 1, j - 1, t, dfr, k,
                pb[i - 1, j], pf(t^2 / (k - 1), k - 1, dfr, lower.tail = FALSE),
                min(1, 1 - (1 - pt2)^m)))
  }
}
