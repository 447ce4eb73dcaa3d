# Regression quantiles of the Engel food-expenditure data (235 households,
# shipped with R's quantreg package) by the Barrodale-Roberts simplex, as an
# independent cross-check of _qreg on a real sample of some size.  Writes the
# data at full precision and the coefficients the test reads.  Run by hand:
#     Rscript tools/qreg_engel.R tests/estim
suppressMessages(library(quantreg))
out <- commandArgs(trailingOnly = TRUE)[1]
data(engel)
d <- data.frame(income = sprintf("%.17g", engel$income),
                foodexp = sprintf("%.17g", engel$foodexp))
write.table(d, file.path(out, "qreg_engel.csv"), sep = ",", quote = FALSE,
            row.names = FALSE)
con <- file(file.path(out, "qreg_engel.ref"), "w")
for (t in c(10, 25, 50, 75, 90)) {
  b <- coef(rq(foodexp ~ income, tau = t / 100, data = engel, method = "br"))
  cat(sprintf("matrix r_b_%d = (%.17g, %.17g)\n", t, b[2], b[1]), file = con)
}
close(con)
