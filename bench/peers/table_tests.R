# R beside bench/bench_table_tests.cpp (TableTest/fisher_rxc_*, TableTest/simulate_3x3_*): the
# median seconds of a call to fisher.test on the same r×c tables, with R's default workspace and
# with 2e8 (an error where R refuses the table), and of chisq.test and fisher.test with
# simulate.p.value = TRUE, B = 1e5 on the same 3×3 table. Lines "table_peer NAME SECONDS P".
#   Rscript table_tests.R [REPEATS]
args <- commandArgs(trailingOnly = TRUE)
repeats <- if (length(args)) as.integer(args[1]) else 5L
tables <- list(
  job_4x4 = matrix(c(1, 2, 1, 0, 3, 3, 6, 1, 10, 10, 14, 9, 6, 7, 12, 11), 4, 4),
  `2x9_n160` = matrix(c(8, 12, 10, 6, 9, 14, 7, 11, 5,
                        12, 6, 9, 11, 4, 7, 13, 6, 10), 2, byrow = TRUE),
  `5x5_n100` = matrix(c(1, 2, 5, 8, 4, 0, 3, 6, 9, 5, 2, 1, 4, 10, 6, 1, 0, 3, 7, 8,
                        0, 1, 2, 6, 6), 5, byrow = TRUE))
timed <- function(name, f) {
  times <- numeric(repeats)
  p <- NA
  for (i in seq_len(repeats))
    times[i] <- system.time(p <- tryCatch(f(), error = function(e) NA))[["elapsed"]]
  cat(sprintf("table_peer %s %.4f %.17g\n", name, median(times), p))
}
for (name in names(tables)) {
  for (workspace in c(2e5, 2e8))
    timed(sprintf("fisher_rxc_%s_workspace%g", name, workspace),
          function() fisher.test(tables[[name]], workspace = workspace)$p.value)
}
three <- matrix(c(12, 25, 18, 30, 14, 21, 9, 27, 24), 3, byrow = TRUE)
timed("simulate_3x3_1e5_pearson",
      function() chisq.test(three, simulate.p.value = TRUE, B = 1e5)$p.value)
timed("simulate_3x3_1e5_fisher",
      function() fisher.test(three, simulate.p.value = TRUE, B = 1e5)$p.value)
