# The steps of bench/rows.cpp in R with data.table on one thread, each timed
# in processor seconds: Rscript bench/rows.R N prints "R step seconds" lines.
suppressMessages(library(data.table))
setDTthreads(1)
N <- as.integer(commandArgs(TRUE)[1])
set.seed(12345)
cpu <- function() { p <- proc.time(); p[["user.self"]] + p[["sys.self"]] }
tm <- function(e) { t <- cpu(); force(e); cpu() - t }
DT <- data.table(id = seq_len(N))
out <- c()
out["Generate16"] <- tm({
  for (k in 1:10) set(DT, j = paste0("x", k), value = runif(N))
  DT[, g1000 := as.integer(floor(runif(N) * 1000))]
  DT[, gbig := as.integer(floor(runif(N) * N / 10))]
  DT[, g100 := floor(runif(N) * 100)]
  DT[, i1 := as.integer(floor(runif(N) * 30000))]
  DT[, f1 := runif(N)]
  DT[, y := x1 + 2 * x2]
})
summ <- function(x) { x <- x[!is.na(x)]; c(length(x), mean(x), sd(x), min(x), max(x)) }
out["Summarize6"] <- tm(invisible(sapply(paste0("x", 1:6), function(v) summ(DT[[v]]))))
setorder(DT, x1); setorder(DT, g1000, x2)
out["Tabulate100"] <- tm({ tb <- DT[!is.na(g100), .N, keyby = g100]; tb[, pct := 100 * N / sum(N)]; tb[, cum := cumsum(pct)] })
out["ByG1000Mean"] <- tm({ DT[, m := cumsum(x1), by = g1000]; DT[, m := m[.N] / .N, by = g1000] })
out["ToviNvData"] <- tm({ X <- as.matrix(DT[, paste0("x", 1:10), with = FALSE]) })
rm(X)
setorder(DT, gbig)
out["ByGbigMean"] <- tm({ DT[, gm := cumsum(x1), by = gbig]; DT[, gm := gm[.N] / .N, by = gbig] })
out["ByGbigSummarize"] <- tm({ s <- DT[, .(n = sum(!is.na(x1)), mean = mean(x1), sd = sd(x1), min = min(x1), max = max(x1)), by = gbig] })
for (k in names(out)) cat(sprintf("R %s %.3f\n", k, out[[k]]))
