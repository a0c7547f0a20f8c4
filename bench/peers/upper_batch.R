# End to end as a user of R would: a file of "statistic df" lines to a file of p-values, 15
# significant digits. Rscript upper_batch.R IN OUT
args <- commandArgs(trailingOnly = TRUE)
d <- scan(args[1], what = list(0, 0), quiet = TRUE)
writeLines(sprintf("%.15g", pchisq(d[[1]], d[[2]], lower.tail = FALSE)), args[2])
