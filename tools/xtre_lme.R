# The random-effects linear model of tests/tables/xtre_fit.do fitted by
# nlme::lme(yc ~ x1 + x2, random = ~1 | id, method = "ML") on the input
# block of tests/tables/xtre_fit.input; writes tests/tables/xtre_lme.txt
# (b of x1, x2, the constant, sigma_u, sigma_e and the log likelihood).
# Run from the top of the tree: Rscript tools/xtre_lme.R
library(nlme)
lines <- readLines("tests/tables/xtre_fit.input")
first <- grep("^input ", lines) + 1
last <- grep("^end$", lines) - 1
d <- read.table(text = lines[first:last],
                col.names = c("id", "x1", "x2", "w1", "w3", "y", "n", "yc", "lo", "hi", "c"))
fit <- lme(yc ~ x1 + x2, random = ~1 | id, data = d, method = "ML",
           control = lmeControl(tolerance = 1e-12, msTol = 1e-12, niterEM = 200, msMaxIter = 500))
b <- fixef(fit)
out <- c(sprintf("b1 %.15g", b[["x1"]]), sprintf("b2 %.15g", b[["x2"]]),
         sprintf("b3 %.15g", b[["(Intercept)"]]),
         sprintf("sigu %.15g", sqrt(as.numeric(getVarCov(fit)[1, 1]))),
         sprintf("sige %.15g", fit$sigma),
         sprintf("ll %.15g", as.numeric(logLik(fit))))
writeLines(out, "tests/tables/xtre_lme.txt")
