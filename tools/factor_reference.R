# Reference values of factor analysis for the end-to-end cases: makes two
# fixtures from factor models with a fixed seed (F6: 300 observations of 6
# variables, two factors, with a weight column; F9: 300 of 9 variables,
# three factors), rounded to 4 decimals, and writes the eigenvalues,
# loadings and uniquenesses of each extraction, the maximum-likelihood fits
# of factanal, varimax and promax rotations and the scoring coefficients as
# command-language definitions.
# Run from the top of the tree: Rscript tools/factor_reference.R
# Not run by the build or the tests; the files it writes are committed.
out <- "tests/multivar"
num <- function(x) formatC(x, digits = 17, format = "g")
row <- function(v) paste(num(v), collapse = ", ")
defs <- character(0)
# matrix input reads its numbers directly, so no expression limit applies.
defm <- function(name, m) {
  m <- as.matrix(m)
  defs <<- c(defs, sprintf("matrix input r_%s = (%s)", name,
                           paste(apply(m, 1, row), collapse = " \\ ")))
}
defv <- function(name, v) defs <<- c(defs, sprintf("matrix input r_%s = (%s)", name, row(v)))
defs1 <- function(name, x) defs <<- c(defs, sprintf("scalar r_%s = %s", name, num(x)))

set.seed(58)
n <- 300
make <- function(L) {
  k <- nrow(L)
  F <- matrix(rnorm(n * ncol(L)), n)
  X <- F %*% t(L) + matrix(rnorm(n * k), n) %*% diag(sqrt(1 - rowSums(L^2)))
  X <- round(X, 4)
  colnames(X) <- paste0("x", 1:k)
  X
}
X6 <- make(cbind(c(.8, .7, .6, .1, .2, .1), c(.1, .2, .1, .7, .6, .8)))
X9 <- make(cbind(c(.8, .7, .6, 0, .1, 0, .1, 0, .2), c(0, .1, .1, .7, .6, .8, 0, .1, 0),
                 c(.1, 0, .2, 0, .1, 0, .7, .8, .6)))
w <- 1 + (seq_len(n) %% 3)
write.csv(data.frame(X6, w = w), file.path(out, "factor_ref.f6.csv"), row.names = FALSE)
write.csv(X9, file.path(out, "factor_ref.f9.csv"), row.names = FALSE)

# Principal components and principal factors with the diagonal of the
# method: 1 for pc and pcf, the squared multiple correlations for pf and
# the communalities of the last pass for ipf.
principal <- function(R, method, m, mineigen = 0.000005) {
  k <- nrow(R)
  psi <- if (method %in% c("pf", "ipf")) 1 / diag(solve(R)) else rep(0, k)
  repeat {
    M <- R
    if (method %in% c("pf", "ipf")) diag(M) <- 1 - psi
    e <- eigen(M, symmetric = TRUE)
    r <- min(max(c(0, which(e$values > mineigen))), m)
    if (method == "pc") return(list(Ev = e$values, Ld = e$vectors[, 1:r, drop = FALSE]))
    Ld <- e$vectors[, 1:r, drop = FALSE] %*% diag(sqrt(e$values[1:r]), r)
    h <- rowSums(Ld^2)
    d <- sum((1 - psi - h)^2)
    psi <- 1 - h
    if (method != "ipf" || d < 1e-8) return(list(Ev = e$values, Ld = Ld, Psi = psi))
    psi[psi < 0] <- 0
  }
}
put <- function(tag, f) {
  defv(paste0("Ev_", tag), f$Ev)
  defm(paste0("Ld_", tag), f$Ld)
  if (!is.null(f$Psi)) defv(paste0("Psi_", tag), f$Psi)
}
R6 <- cor(X6)
R9 <- cor(X9)
put("pc6", principal(R6, "pc", 6))
put("pcf6", principal(R6, "pcf", 6, 1))
put("pf6", principal(R6, "pf", 6))
put("ipf6", principal(R6, "ipf", 6))
put("pf9", principal(R9, "pf", 9))
put("ipf9", principal(R9, "ipf", 9))
put("pccov6", principal(cov(X6), "pc", 6))
S0 <- crossprod(X6) / (n - 1)
put("pcnocons6", principal(S0 / sqrt(diag(S0) %o% diag(S0)), "pc", 6))
defm("Co_w", cov.wt(X6, wt = w / sum(w), cor = TRUE)$cor)

# Maximum likelihood: factanal with a tight bound and tolerance.
ml <- function(tag, X, m) {
  R <- cor(X)
  k <- ncol(X)
  f <- factanal(covmat = R, factors = m, n.obs = n, rotation = "none",
                control = list(lower = 1e-6, opt = list(factr = 1, pgtol = 0, maxit = 10000)))
  obj <- f$criteria[["objective"]]
  ll <- -n / 2 * obj
  ll0 <- n / 2 * log(det(R))
  defv(paste0("Psi_", tag), f$uniquenesses)
  defm(paste0("Ld_", tag), unclass(f$loadings))
  defs1(paste0("obj_", tag), obj)
  defs1(paste0("ll_", tag), ll)
  defs1(paste0("ll0_", tag), ll0)
  defs1(paste0("chi20_", tag), 2 * (ll - ll0))
  defs1(paste0("df0_", tag), k * m)
  defs1(paste0("chi21_", tag), obj * (n - (2 * k + 5) / 6 - 2 * m / 3))
  defs1(paste0("df1_", tag), ((k - m)^2 - k - m) %/% 2)
}
ml("ml6", X6, 2)
ml("ml9", X9, 3)

# Rotations of the three principal factors of F9.
L3 <- principal(R9, "pf", 3)$Ld
vm <- varimax(L3, normalize = FALSE, eps = 1e-14)
defm("L_vm9", unclass(vm$loadings))
defm("M_vm9", vm$rotmat)
vh <- varimax(L3, normalize = TRUE, eps = 1e-14)
defm("L_vh9", unclass(vh$loadings))
promax_steps <- function(x, power) {
  Q <- x * abs(x)^(power - 1)
  U <- lm.fit(x, Q)$coefficients
  d <- diag(solve(t(U) %*% U))
  U <- U %*% diag(sqrt(d))
  list(L = x %*% U, M2 = U)
}
V <- unclass(vm$loadings)
p3 <- promax_steps(V, 3)
defm("L_pm9", p3$L)
p1 <- promax_steps(V, 1)
defm("L_pm9p1", p1$L)

# Scores after pf factors(2) on F6.
f2 <- principal(R6, "pf", 2)
Ld2 <- f2$Ld
B <- solve(R6) %*% Ld2
Z <- scale(X6)
defm("B_reg6", B)
defm("S_reg6", (Z %*% B)[1:5, ])
Pi <- diag(1 / f2$Psi)
Bb <- Pi %*% Ld2 %*% solve(t(Ld2) %*% Pi %*% Ld2)
defm("B_bart6", Bb)
defm("S_bart6", (Z %*% Bb)[1:5, ])
pcv <- principal(cov(X6), "pc", 6)
defm("S_pccov6", (X6 %*% pcv$Ld)[1:5, ])
writeLines(defs, file.path(out, "factor_ref.ref"))
