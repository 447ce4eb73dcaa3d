# Reference values of Cox regression for the end-to-end cases: exports the
# lung data (tied failure times) and the ovarian data (no tied failure
# times) of the survival package as CSV fixtures with added columns, and
# writes the coefficients, variances and log likelihoods of coxph fits
# (and its values at fixed coefficients) as command-language definitions.
# Run from the top of the tree: Rscript tools/cox_reference.R
# Not run by the build or the tests; the files it writes are committed.
suppressMessages(library(survival))
out <- "tests/estim"
ctl <- coxph.control(eps = 1e-12, toler.chol = 1e-15, iter.max = 100)
num <- function(x) formatC(x, digits = 17, format = "g")
row <- function(v) paste(num(v), collapse = ", ")
mat <- function(m) paste(apply(m, 1, row), collapse = " \\ ")

# lung: complete cases of the covariates used, status 2 = died.
L <- lung[!is.na(lung$ph.ecog), c("time", "status", "age", "sex", "ph.ecog")]
names(L) <- c("t", "d", "age", "sex", "ecog")
L$d <- L$d - 1
n <- nrow(L)
i <- seq_len(n)
L$w <- 1 + (i %% 3)
L$t0 <- ifelse(i %% 4 == 0, floor(L$t / 2), 0)
L$cid <- ceiling(i / 3)
L$g <- 1 + (i %% 4)
rownames(L) <- NULL

defs <- character(0)
def_fit <- function(tag, fit) {
  defs <<- c(defs,
    sprintf("matrix r_b_%s = (%s)", tag, row(coef(fit))),
    sprintf("matrix r_V_%s = (%s)", tag, mat(fit$var)),
    sprintf("scalar r_ll_%s = %s", tag, num(fit$loglik[2])),
    sprintf("scalar r_ll0_%s = %s", tag, num(fit$loglik[1])))
}
f3 <- Surv(t, d) ~ age + sex + ecog
for (m in c("breslow", "efron", "exact"))
  def_fit(m, coxph(f3, data = L, ties = m, control = ctl))
def_fit("strata", coxph(Surv(t, d) ~ age + ecog + strata(sex), data = L, ties = "efron", control = ctl))
def_fit("t0", coxph(Surv(t0, t, d) ~ age + sex + ecog, data = L, ties = "breslow", control = ctl))
def_fit("fw", coxph(f3, data = L, weights = w, ties = "breslow", control = ctl))
def_fit("tvc", coxph(Surv(t, d) ~ age + sex + tt(age), data = L, ties = "breslow", control = ctl,
                     tt = function(x, t, ...) x * t))
def_fit("tvcln", coxph(Surv(t, d) ~ age + sex + tt(age), data = L, ties = "breslow", control = ctl,
                       tt = function(x, t, ...) x * log(t)))
def_fit("robust", coxph(f3, data = L, ties = "breslow", robust = TRUE, control = ctl))
def_fit("cluster", coxph(Surv(t, d) ~ age + sex + ecog + cluster(cid), data = L, ties = "breslow", control = ctl))
def_fit("offset", coxph(Surv(t, d) ~ age + sex + offset(ecog), data = L, ties = "efron", control = ctl))
def_fit("robefron", coxph(f3, data = L, ties = "efron", robust = TRUE, control = ctl))

# Values at fixed coefficients: lnL, its gradient U (from one Newton step,
# U = I (b1 - B)) and the information I (the Hessian of -lnL).
B <- c(0.01, -0.5, 0.3)
defs <- c(defs, sprintf("matrix r_B = (%s)", row(B)))
for (m in c("breslow", "efron", "exact")) {
  f0 <- coxph(f3, data = L, ties = m, init = B, control = coxph.control(iter.max = 0))
  f1 <- coxph(f3, data = L, ties = m, init = B, control = coxph.control(iter.max = 1))
  I <- solve(f0$var)
  U <- as.vector(I %*% (coef(f1) - B))
  defs <- c(defs,
    sprintf("scalar r_f_%s = %s", m, num(-f0$loglik[1])),
    sprintf("matrix r_g_%s = (%s)", m, row(-U)),
    sprintf("matrix r_H_%s = (%s)", m, mat(I)))
}
write.csv(L, file.path(out, "cox_lung.csv"), row.names = FALSE, na = "")
writeLines(defs, file.path(out, "cox_lung.ref"))

# Per-observation results on lung for Breslow and Efron ties.  Schoenfeld
# residuals come per failure: x minus the risk-set mean at that time, the
# mean being the same for every failure of one time.
R <- L[, c("t", "d", "age", "sex", "ecog")]
for (m in c("breslow", "efron")) {
  fit <- coxph(f3, data = L, ties = m, control = ctl)
  k <- substr(m, 1, 1)
  R[[paste0("mg_", k)]] <- residuals(fit, "martingale")
  sc <- residuals(fit, "score")
  for (j in 1:3) R[[paste0("esr", j, "_", k)]] <- sc[, j]
  sch <- residuals(fit, "schoenfeld")
  tm <- as.numeric(rownames(sch))
  X <- as.matrix(L[, c("age", "sex", "ecog")])
  ev <- which(L$d == 1)
  ord <- ev[order(L$t[ev])]
  xbar <- X[ord, , drop = FALSE] - sch
  stopifnot(all(abs(tm - L$t[ord]) == 0))
  S <- matrix(NA_real_, n, 3)
  S[ord, ] <- X[ord, , drop = FALSE] - xbar[match(L$t[ord], tm), , drop = FALSE]
  SS <- matrix(NA_real_, n, 3)
  SS[ord, ] <- sum(L$d) * S[ord, , drop = FALSE] %*% fit$var +
    matrix(coef(fit), length(ord), 3, byrow = TRUE)
  for (j in 1:3) {
    R[[paste0("sch", j, "_", k)]] <- S[, j]
    R[[paste0("ssc", j, "_", k)]] <- SS[, j]
  }
  bh <- basehaz(fit, centered = FALSE)
  R[[paste0("ch_", k)]] <- sapply(L$t, function(tt) sum(diff(c(0, bh$hazard))[bh$time <= tt]))
  R[[paste0("b1_", k)]] <- coef(fit)[1]
  R[[paste0("b2_", k)]] <- coef(fit)[2]
  R[[paste0("b3_", k)]] <- coef(fit)[3]
}
write.csv(R, file.path(out, "cox_resid.csv"), row.names = FALSE, na = "")

# ovarian: no failure time is shared by two failures.
O <- ovarian[, c("futime", "fustat", "age", "ecog.ps", "rx")]
names(O) <- c("t", "d", "age", "ecog", "rx")
fails <- O$t[O$d == 1]
stopifnot(!any(duplicated(fails)))
odefs <- character(0)
fit <- coxph(Surv(t, d) ~ age + ecog, data = O, ties = "breslow", control = ctl)
odefs <- c(odefs, sprintf("matrix r_b = (%s)", row(coef(fit))),
           sprintf("matrix r_V = (%s)", mat(fit$var)),
           sprintf("scalar r_ll = %s", num(fit$loglik[2])))
fit <- coxph(Surv(t, d) ~ age + ecog + strata(rx), data = O, ties = "breslow", control = ctl)
odefs <- c(odefs, sprintf("matrix r_bs = (%s)", row(coef(fit))),
           sprintf("scalar r_lls = %s", num(fit$loglik[2])))
write.csv(O, file.path(out, "cox_ovarian.csv"), row.names = FALSE, na = "")
writeLines(odefs, file.path(out, "cox_ovarian.ref"))
