# Reference fits of the conditional logit for tests/estim/clogit_fit.do:
# the matched case-control data infert (one case per stratum) and a made
# fixture of 60 groups of 3 to 9 members with 1 to 4 positives, two
# covariates and an offset that varies within groups, each fitted by
# clogit(..., method = "exact") of the survival package.  Writes the two
# CSV fixtures and the do-file fragment of reference scalars:
#   Rscript tools/clogit_reference.R tests/estim
# Not run by CI; tools/clogit_enum.py then appends the derivatives at a
# given beta.
suppressMessages(library(survival))
dir <- commandArgs(trailingOnly = TRUE)[1]
if (is.na(dir)) dir <- "tests/estim"
out <- character(0)
put <- function(name, x) out <<- c(out, sprintf("scalar ref_%s = %.17g", name, x))

# (a) infert: case on spontaneous and induced within stratum.
a <- data.frame(stratum = infert$stratum, case = infert$case,
                spontaneous = infert$spontaneous, induced = infert$induced)
write.csv(a, file.path(dir, "clogit_fit.infert.csv"), row.names = FALSE, quote = FALSE)
fa <- clogit(case ~ spontaneous + induced + strata(stratum), data = a, method = "exact",
             control = coxph.control(eps = 1e-12, toler.chol = 1e-15, iter.max = 100))
put("a_b1", coef(fa)[1]); put("a_b2", coef(fa)[2])
put("a_se1", sqrt(vcov(fa)[1, 1])); put("a_se2", sqrt(vcov(fa)[2, 2]))
put("a_ll", fa$loglik[2])
nk <- aggregate(case ~ stratum, data = a, FUN = function(y) c(length(y), sum(y)))
put("a_ll0", -sum(lchoose(nk$case[, 1], nk$case[, 2])))

# (b) the made fixture.
set.seed(20261219)
rows <- list()
for (g in 1:60) {
  n <- sample(3:9, 1)
  k <- sample(1:min(4, n - 1), 1)
  x1 <- round(rnorm(n), 3)
  x2 <- round(rnorm(n) + g / 30, 3)
  o <- round(runif(n, -0.5, 0.5), 3)
  p <- exp(0.8 * x1 - 0.5 * x2 + o)
  y <- rep(0, n)
  y[sample(1:n, k, prob = p)] <- 1
  rows[[g]] <- data.frame(g = g, y = y, x1 = x1, x2 = x2, o = o)
}
b <- do.call(rbind, rows)
write.csv(b, file.path(dir, "clogit_fit.made.csv"), row.names = FALSE, quote = FALSE)
fb <- clogit(y ~ x1 + x2 + offset(o) + strata(g), data = b, method = "exact",
             control = coxph.control(eps = 1e-12, toler.chol = 1e-15, iter.max = 100))
put("b_b1", coef(fb)[1]); put("b_b2", coef(fb)[2])
put("b_se1", sqrt(vcov(fb)[1, 1])); put("b_se2", sqrt(vcov(fb)[2, 2]))
put("b_ll", fb$loglik[2]); put("b_ll0", fb$loglik[1])
nk <- aggregate(y ~ g, data = b, FUN = function(y) c(length(y), sum(y)))
put("b_lnC", -sum(lchoose(nk$y[, 1], nk$y[, 2])))
# The log likelihood at beta = (0.3, -0.2), with and without the offset.
f1 <- clogit(y ~ x1 + x2 + offset(o) + strata(g), data = b, method = "exact",
             init = c(0.3, -0.2), control = coxph.control(iter.max = 0))
put("b_lnf_at", f1$loglik[1])
f2 <- clogit(y ~ x1 + x2 + strata(g), data = b, method = "exact",
             init = c(0.3, -0.2), control = coxph.control(iter.max = 0))
put("b_lnf_at_nooff", f2$loglik[1])
# Without the offset, fitted: for the evaluator's checks at the estimates.
f3 <- clogit(y ~ x1 + x2 + strata(g), data = b, method = "exact",
             control = coxph.control(eps = 1e-12, toler.chol = 1e-15, iter.max = 100))
put("b_nooff_b1", coef(f3)[1]); put("b_nooff_b2", coef(f3)[2]); put("b_nooff_ll", f3$loglik[2])
writeLines(out, file.path(dir, "clogit_fit.values.txt"))
