# Reference values of the multivariate analysis of variance for the
# end-to-end cases.  Writes the fixtures as CSV (Fisher's iris data with the
# species as 1, 2, 3; a balanced 3 x 2 design with three responses; an
# unbalanced 3 x 2 design with two responses and every cell filled; a
# design of three factors for error terms) with a fixed seed, values rounded
# to 3 decimals, and the reference matrices as command-language
# definitions: B, E and the generalised inverse of X'X of the design built
# in the fit's column order (constant, then each term's levels; a column
# that depends on earlier ones is zeroed, as the sweep in column order drops
# it), and for each tested row the 4 x 6 statistics (statistic, F, df1, df2,
# p-value, exact flag), s, m, n and the eigenvalues, from R's own Wilks,
# Pillai, HL and Roy functions (as summary.manova applies them).
# Run from the top of the tree: Rscript tools/manova_reference.R; the .dta
# fixtures are the CSV files read with "set type double" and insheet, saved
# (manova_edges.csv as manova_edges.dta, manovatest.dta and
# manova_predict.dta).
# Not run by the build or the tests; the files it writes are committed.
out <- "tests/multivar"
num <- function(x) formatC(x, digits = 17, format = "g")
row <- function(v) paste(num(v), collapse = ", ")
defs <- character(0)
defm <- function(name, m) {
  m <- as.matrix(m)
  defs <<- c(defs, sprintf("matrix input r_%s = (%s)", name,
                           paste(apply(m, 1, row), collapse = " \\ ")))
}

# Indicator columns of a factor in the order of its sorted levels.
ind <- function(f) sapply(sort(unique(f)), function(l) as.numeric(f == l))

# The design: constant, then the terms' columns; a column in the span of the
# earlier ones is zeroed (sequential pivots at a relative tolerance).
design <- function(cols) {
  X <- do.call(cbind, c(list(rep(1, nrow(cols[[1]]))), cols))
  keep <- logical(ncol(X))
  for (j in seq_len(ncol(X))) {
    k <- which(keep)
    r <- if (length(k)) X[, j] - X[, k, drop = FALSE] %*% qr.solve(X[, k, drop = FALSE], X[, j]) else X[, j]
    keep[j] <- sum(r^2) > 1e-8 * sum(X[, j]^2)
  }
  list(X = X, keep = keep)
}

fit <- function(D, Y) {
  X <- D$X; keep <- D$keep
  k <- ncol(X)
  G <- matrix(0, k, k)
  G[keep, keep] <- solve(crossprod(X[, keep]))
  B <- G %*% crossprod(X, Y)
  E <- crossprod(Y) - t(crossprod(X, Y)) %*% B
  list(G = G, B = B, E = (E + t(E)) / 2, df_r = nrow(Y) - sum(keep), k = k)
}

stats4 <- function(H, E, h, nu) {
  eig <- sort(Re(eigen(solve(E, H), only.values = TRUE)$values), decreasing = TRUE)
  p <- ncol(E)
  s <- sum(eig > 1e-10)
  ev <- eig[seq_len(min(s, h))]
  e0 <- c(ev, rep(0, p - length(ev)))
  rows <- rbind(stats:::Wilks(e0, h, nu), stats:::Pillai(e0, h, nu),
                stats:::HL(e0, h, nu), stats:::Roy(e0, h, nu))
  pv <- pf(rows[, 2], rows[, 3], rows[, 4], lower.tail = FALSE)
  wex <- p <= 2 || h <= 2
  ex <- c(wex, wex && all(rows[2, 3:4] == rows[1, 3:4]), wex && all(rows[3, 3:4] == rows[1, 3:4]),
          h == 1 || p == 1)
  list(stat = cbind(rows[, 1], rows[, 2], rows[, 3], rows[, 4], pv, as.numeric(ex)),
       aux = c(min(p, h), (abs(p - h) - 1) / 2, (nu - p - 1) / 2), eig = ev)
}

put <- function(tag, st) {
  defm(paste0(tag, "_stat"), st$stat)
  defm(paste0(tag, "_aux"), matrix(st$aux, ncol = 1))
  defm(paste0(tag, "_eig"), t(st$eig))
}

centred <- function(Y) sweep(Y, 2, colMeans(Y))

# The SSCP of a hypothesis given as rows L of estimable functions of B.
hyp <- function(F, L) {
  LB <- L %*% F$B
  Z <- L %*% F$G %*% t(L)
  sv <- svd(Z)
  d <- ifelse(sv$d > 1e-10 * max(sv$d), 1 / sv$d, 0)
  t(LB) %*% (sv$v %*% diag(d, length(d)) %*% t(sv$u)) %*% LB
}

# ---- iris: one factor --------------------------------------------------------
ir <- datasets::iris
Y <- as.matrix(ir[, 1:4])
sp <- as.numeric(ir$Species)
write.csv(data.frame(sl = Y[, 1], sw = Y[, 2], pl = Y[, 3], pw = Y[, 4], species = sp),
          file.path(out, "manova_reference.iris.csv"), row.names = FALSE)
D <- design(list(ind(sp)))
F <- fit(D, Y)
defm("iris_B", F$B); defm("iris_E", F$E); defm("iris_G", F$G)
sm <- summary(manova(Y ~ factor(sp)), test = "Wilks")
stopifnot(max(abs(sm$SS$Residuals - F$E)) < 1e-9 * max(abs(F$E)))
H <- crossprod(centred(Y)) - F$E
put("iris_1", stats4(H, F$E, 2, F$df_r))
# summary.manova's own rows, as a check of the functions above
for (tt in c("Wilks", "Pillai", "Hotelling-Lawley", "Roy")) {
  a <- summary(manova(Y ~ factor(sp)), test = tt)$stats[1, 2:6]
  b <- stats4(H, F$E, 2, F$df_r)$stat[match(tt, c("Wilks", "Pillai", "Hotelling-Lawley", "Roy")), c(1, 2, 3, 4, 5)]
  stopifnot(max(abs(a - b) / pmax(abs(b), 1e-300)) < 1e-10)
}

set.seed(57)
# ---- balanced 3 x 2, three responses ---------------------------------------------
a <- rep(1:3, each = 10); b <- rep(rep(1:2, each = 5), 3)
mu <- cbind(a * 0.7 + b * 0.3, b * 1.1 - a * 0.2 + (a == 2) * (b == 2) * 0.9, a * b * 0.25)
Y <- round(mu + matrix(rnorm(90), 30) %*% chol(matrix(c(1, .4, .2, .4, 1, .3, .2, .3, 1), 3)), 3)
write.csv(data.frame(y1 = Y[, 1], y2 = Y[, 2], y3 = Y[, 3], a = a, b = b),
          file.path(out, "manova_reference.bal.csv"), row.names = FALSE)
A <- ind(a); Bm <- ind(b)
AB <- do.call(cbind, lapply(1:3, function(i) sapply(1:2, function(j) as.numeric(a == i & b == j))))
D <- design(list(A, Bm, AB))
F <- fit(D, Y)
defm("bal_B", F$B); defm("bal_E", F$E); defm("bal_G", F$G)
H <- crossprod(centred(Y)) - F$E
put("bal_m", stats4(H, F$E, 5, F$df_r))
ss <- summary(manova(Y ~ factor(a) * factor(b)))$SS
put("bal_1", stats4(ss[[1]], F$E, 2, F$df_r))
put("bal_2", stats4(ss[[2]], F$E, 1, F$df_r))
put("bal_3", stats4(ss[[3]], F$E, 2, F$df_r))

# ---- unbalanced 3 x 2, two responses ---------------------------------------------
cells <- c(4, 7, 5, 3, 8, 6)
a <- rep(rep(1:3, each = 2), cells); b <- rep(rep(1:2, 3), cells)
n <- length(a)
mu <- cbind(a * 0.5 - b * 0.4 + (a == 3) * (b == 1) * 1.2, b * 0.8 + (a == 1) * (b == 2) * 0.7)
Y <- round(mu + matrix(rnorm(2 * n), n), 3)
write.csv(data.frame(y1 = Y[, 1], y2 = Y[, 2], a = a, b = b),
          file.path(out, "manova_reference.unb.csv"), row.names = FALSE)
A <- ind(a); Bm <- ind(b)
AB <- do.call(cbind, lapply(1:3, function(i) sapply(1:2, function(j) as.numeric(a == i & b == j))))
D <- design(list(A, Bm, AB))
F <- fit(D, Y)
defm("unb_B", F$B); defm("unb_E", F$E); defm("unb_G", F$G)
H <- crossprod(centred(Y)) - F$E
put("unb_m", stats4(H, F$E, 5, F$df_r))
ss <- summary(manova(Y ~ factor(a) * factor(b)))$SS
put("unb_3", stats4(ss[[3]], F$E, 2, F$df_r))

# ---- three factors, error terms ----------------------------------------------------
n <- 60
a <- rep(1:3, 20); b <- rep(1:5, each = 12); c <- ((seq_len(n) * 7) %% 5) + 1
Y <- round(cbind(a * 0.6 + b * 0.2, c * 0.3 - a * 0.4) + matrix(rnorm(2 * n), n), 3)
write.csv(data.frame(y1 = Y[, 1], y2 = Y[, 2], a = a, b = b, c = c),
          file.path(out, "manova_reference.err.csv"), row.names = FALSE)
# y1 y2 = a / b: a against b's SSCP in the model a + b
D <- design(list(ind(a), ind(b)))
F <- fit(D, Y)
k <- ncol(D$X)
ML <- F$G %*% crossprod(D$X)
Ha <- hyp(F, ML[2:4, ]); Hb <- hyp(F, ML[5:9, ])
dfb <- qr(ML[5:9, ])$rank
put("err_1", stats4(Ha, Hb, qr(ML[2:4, ])$rank, dfb))
defm("err_Hb", Hb)

# The edge cases' fixture: the same design with derived columns (a
# covariate, a response collinear with two others, recoded and two-level
# factors, weights, a group of one, eight 11-character covariate names);
# the same data serve manova_edges, manovatest and manova_predict.
i <- seq_len(n)
E <- data.frame(y1 = Y[, 1], y2 = Y[, 2], a = a, b = b, c = c,
                x = round(sin(i) * 3 + a, 3), y3 = Y[, 1] + Y[, 2], lv0 = (a - 1) * 5,
                lv1 = ifelse(a == 3, 100, a), w0 = 0, fw = 1 + i %% 3, aw = 0.5 + i %% 4,
                g = ifelse(i == 1, 1, 2), d = ifelse(a == 1, 1, 2), a4 = i %% 4 + 1)
E$xx <- round(E$x / 3, 3)
for (k in 1:8) E[[sprintf("longname_%dx", k)]] <- 1 + (i * k) %% 7 / 10
write.csv(E, file.path(out, "manova_edges.csv"), row.names = FALSE)

writeLines(defs, file.path(out, "manova_reference.ref"))
