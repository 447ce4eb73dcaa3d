# The side-by-side workload in R with data.table: the same steps in the same
# order as workload.do, each timed inside this program.  Arguments: the
# number of observations, and "threads" for data.table on every processor
# (else one thread).  The text import reads the file that the other
# program's outsheet wrote (rc_data.csv) when it is there, else its own.
# Prints "STEP name seconds" a step.
suppressPackageStartupMessages(library(data.table))
args <- commandArgs(trailingOnly = TRUE)
N <- if (length(args) >= 1) as.integer(args[1]) else 1000000L
threads <- length(args) >= 2 && args[2] == "threads"
setDTthreads(if (threads) 0L else 1L)
nth <- getDTthreads()
step <- function(name, expr) {
  t <- system.time(expr)[["elapsed"]]
  cat(sprintf("STEP %s %9.3f\n", name, t))
}
set.seed(12345)
step("generate", {
  dt <- data.table(id = seq_len(N))
  for (v in paste0("x", 1:10)) set(dt, j = v, value = runif(N))
  dt[, g1000 := 1L + as.integer(1000 * runif(N))]
  dt[, g100 := 1L + as.integer(100 * runif(N))]
  dt[, gbig := 1L + as.integer(N / 10 * runif(N))]
  dt[, y := x1 + 2 * x2 - x3 + 0.5 * x4 + rnorm(N)]
  dt[, yb := as.integer(runif(N) < 1 / (1 + exp(-(x1 - x2 + x3 - 0.5))))]
})
step("summarize", {
  s <- lapply(dt[, .(x1, x2, x3, x4, x5, x6)], function(v) c(length(v), mean(v), sd(v), min(v), max(v)))
})
step("regress_unsorted", fit <- lm.fit(cbind(1, as.matrix(dt[, .(x1, x2, x3, x4, x5)])), dt$y))
step("sort_x1", setorder(dt, x1))
step("regress", fit <- lm.fit(cbind(1, as.matrix(dt[, .(x1, x2, x3, x4, x5)])), dt$y))
step("logit", fit <- glm.fit(cbind(1, as.matrix(dt[, .(x1, x2, x3)])), dt$yb, family = binomial()))
step("sort_g1000_x2", setorder(dt, g1000, x2))
step("tabulate", tb <- dt[, .N, keyby = g100])
step("by_generate", {
  dt[, m := cumsum(x1), by = g1000]
  dt[, m := m[.N] / .N, by = g1000]
})
step("grouped_mean_big", {
  setorder(dt, gbig)
  dt[, mb := cumsum(x1), by = gbig]
  dt[, mb := mb[.N] / .N, by = gbig]
})
step("tovi_nv_data", X <- as.matrix(dt[, paste0("x", 1:10), with = FALSE]))
step("tovi_cross_solve", bb <- solve(crossprod(X), crossprod(X, dt$y)))
rm(X)
keys <- unique(dt[, .(g1000)])[order(g1000)][, gm := g1000 / 7]
ids <- dt[, .(id)][, w := id / 3]
step("merge_m1", {
  setorder(dt, g1000)
  dt <- merge(dt, keys, by = "g1000", all.x = TRUE, sort = FALSE)
})
step("merge_11", {
  setorder(dt, id)
  dt <- merge(dt, ids, by = "id", all = TRUE, sort = FALSE)
})
dt[, c("gm", "w", "m", "mb") := NULL]
step("save", saveRDS(dt, "rc_data.rds", compress = FALSE))
step("use", dt <- readRDS("rc_data.rds"))
cols <- c("id", paste0("x", 1:10), "g1000", "g100")
step("outsheet", fwrite(dt[, cols, with = FALSE], "rc_data_r.csv", nThread = nth))
csv <- if (file.exists("rc_data.csv")) "rc_data.csv" else "rc_data_r.csv"
step("insheet", d2 <- fread(csv, nThread = nth))
rm(d2)
step("append", dt2 <- rbindlist(list(dt, readRDS("rc_data.rds"))))
rm(dt2)
step("forvalues", for (i in 1:10000000) {})
step("tovi_loop", {
  s <- 0
  for (i in 1:10000000) s <- s + i
})
invisible(file.remove("rc_data.rds", "rc_data_r.csv"))
