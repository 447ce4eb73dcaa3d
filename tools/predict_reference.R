# Reference values of the regression diagnostics after a linear fit:
# lm(mpg ~ wt + hp) on mtcars, written beside the data as columns of
# tests/estim/predict_regress.csv.  Base R only; run by hand:
#   Rscript tools/predict_reference.R tests/estim/predict_regress.csv
args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args)) args[1] else "predict_regress.csv"
fit <- lm(mpg ~ wt + hp, data = mtcars)
p <- predict(fit, se.fit = TRUE)
s <- summary(fit)$sigma
d <- data.frame(mpg = mtcars$mpg, wt = mtcars$wt, hp = mtcars$hp,
                w = rep(1:4, length.out = nrow(mtcars)),
                r_xb = p$fit, r_res = residuals(fit), r_stdp = p$se.fit,
                r_stdf = sqrt(p$se.fit^2 + s^2), r_stdr = s * sqrt(1 - hatvalues(fit)),
                r_hat = hatvalues(fit), r_rsta = rstandard(fit), r_rstu = rstudent(fit),
                r_cook = cooks.distance(fit))
# Weighted fit: the standard error of the prediction, and the leverage as
# x'(X'WX)^-1 x with the analytic weights scaled to sum to the count.
wfit <- lm(mpg ~ wt + hp, data = mtcars, weights = d$w)
wp <- predict(wfit, se.fit = TRUE)
X <- model.matrix(wfit)
d$r_wstdp <- wp$se.fit
wn <- d$w * nrow(d) / sum(d$w)
d$r_what <- rowSums((X %*% solve(t(X) %*% (wn * X))) * X)
write.csv(format(d, digits = 17), out, row.names = FALSE, quote = FALSE)
