# R's fisher.test on the r×c tables of bench/bench_table_tests.cpp (TableTest/fisher_rxc_*):
# the median seconds of a call, and its p-value. Rscript fisher.R [REPEATS]
args <- commandArgs(trailingOnly = TRUE)
repeats <- if (length(args)) as.integer(args[1]) else 5L
tables <- list(
  job_4x4 = matrix(c(1, 2, 1, 0, 3, 3, 6, 1, 10, 10, 14, 9, 6, 7, 12, 11), 4, 4),
  two_by_nine_n160 = matrix(c(8, 12, 10, 6, 9, 14, 7, 11, 5,
                              12, 6, 9, 11, 4, 7, 13, 6, 10), 2, byrow = TRUE),
  five_by_five_n100 = matrix(c(1, 2, 5, 8, 4, 0, 3, 6, 9, 5, 2, 1, 4, 10, 6, 1, 0, 3, 7, 8,
                               0, 1, 2, 6, 6), 5, byrow = TRUE))
for (name in names(tables)) {
  for (workspace in c(2e5, 2e8)) {
    times <- numeric(repeats)
    p <- NA
    for (i in seq_len(repeats)) {
      times[i] <- system.time(p <- tryCatch(fisher.test(tables[[name]], workspace = workspace)$p.value,
                                            error = function(e) NA))[["elapsed"]]
    }
    cat(sprintf("%s\tworkspace=%g\t%.4f s\tp=%.17g\n", name, workspace, median(times), p))
  }
}
