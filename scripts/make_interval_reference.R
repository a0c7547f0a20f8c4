#!/usr/bin/env Rscript
# R's values for two confidence intervals: the exact (Garwood) interval of a Poisson mean from
# a count, and the interval of a normal variance with its test against a given variance.
#
#   Rscript scripts/make_interval_reference.R > tests/data/interval_reference.tsv
#
# Made with R 4.2.2 (stats only; the version used is written on the file's second line). R is
# needed only to make the file; the tests read it. Every value is printed with %.17g.
#
# Poisson, count x, level L = 1 - alpha: [qchisq(alpha/2, 2x)/2, qchisq(1 - alpha/2, 2x + 2)/2],
# lower end 0 at x = 0. Two versions: poisson.test(x, conf.level = L)$conf.int, and the same
# formula with alpha the decimal written in the file (and the upper end from the upper tail,
# lower.tail = FALSE). poisson.test forms 1 - L and 1 - alpha/2 in doubles, which moves its tail
# probabilities by up to 1.1e-16 absolute: 3e-11 relative at L = 0.999999, so its ends there
# are not the exact-decimal interval to 15 digits; the formula's ends are.
#
# Variance, n observations with sample variance s2, level L = 1 - alpha:
# [(n-1) s2 / qchisq(alpha/2, n-1, lower.tail = FALSE), (n-1) s2 / qchisq(alpha/2, n-1)], the
# standard deviation's interval its square root; against sigma0^2 = V the statistic
# (n-1) s2 / V, p_lower = pchisq(stat, n-1), p_upper = pchisq(stat, n-1, lower.tail = FALSE),
# two-sided min(1, 2 min(p_lower, p_upper)). The p-values also as natural logarithms
# (log.p = TRUE), which R gets right where the p-value itself underflows: the 'tiny' column
# names the p-values below the smallest normal double (2.2e-308), which R prints as 0 or as
# a subnormal of few digits; a test compares those by their logarithms.
g17 <- function(v) sprintf("%.17g", v)
short <- function(v) {
  for (d in 15:17) {
    s <- sprintf("%.*g", d, v)
    if (as.numeric(s) == v) return(s)
  }
}
run <- function(call) eval(parse(text = call))

cat("# made by: Rscript scripts/make_interval_reference.R > tests/data/interval_reference.tsv\n")
cat("# with ", R.version.string, ".\n", sep = "")
cat("# Poisson mean, count x, level L = 1 - alpha: r_lower, r_upper from poisson.test(x, conf.level = L)$conf.int;\n")
cat("# f_lower = qchisq(alpha/2, 2x)/2 (0 at x = 0), f_upper = qchisq(alpha/2, 2x+2, lower.tail = FALSE)/2 with\n")
cat("# alpha the decimal written (poisson.test's own 1 - L differs by 3e-11 relative at L = 0.999999).\n")
cat("# poisson\tx\tlevel\talpha\tr_lower\tr_upper\tf_lower\tf_upper\tr_call\n")
cat("# Normal variance, n, sample variance s2, level L = 1 - alpha, sigma0^2 = V, df = n - 1:\n")
cat("# var_lower = df s2/qchisq(alpha/2, df, lower.tail = FALSE), var_upper = df s2/qchisq(alpha/2, df),\n")
cat("# sd_lower, sd_upper their square roots, statistic = df s2/V, p_lower = pchisq(statistic, df),\n")
cat("# p_upper = pchisq(statistic, df, lower.tail = FALSE), p_two = min(1, 2 min(p_lower, p_upper)),\n")
cat("# ln_p_*: their natural logarithms (pchisq(..., log.p = TRUE)); tiny: the p-values below 2.2e-308\n")
cat("# (R's 0 or subnormal; compare those by ln_p), '-' if none.\n")
cat("# variance\tn\ts2\tlevel\talpha\tsigma0sq\tvar_lower\tvar_upper\tsd_lower\tsd_upper\tstatistic\tp_lower\tp_upper\tp_two\tln_p_lower\tln_p_upper\tln_p_two\ttiny\tr_call\n")

for (level in c("0.95", "0.99", "0.9", "0.999999")) {
  alpha <- c("0.95" = "0.05", "0.99" = "0.01", "0.9" = "0.1", "0.999999" = "1e-06")[[level]]
  stopifnot(abs(as.numeric(alpha) - (1 - as.numeric(level))) < 1e-15)
  for (x in c(0, 1, 2, 5, 10, 50, 100, 1000, 1e5, 1e7)) {
    call <- sprintf("poisson.test(%s, conf.level = %s)$conf.int", short(x), level)
    r <- run(call)
    a2 <- as.numeric(alpha) / 2
    f <- c(if (x == 0) 0 else qchisq(a2, 2 * x) / 2, qchisq(a2, 2 * x + 2, lower.tail = FALSE) / 2)
    cat(paste(c("poisson", short(x), level, alpha, g17(r[1]), g17(r[2]), g17(f[1]), g17(f[2]), call),
              collapse = "\t"), "\n", sep = "")
  }
}

# (n, s2, level, alpha, V)
variance <- list(
  list(2, "1", "0.95", "0.05", "1"),
  list(5, "1e-10", "0.95", "0.05", "1"),
  list(10, "4", "0.95", "0.05", "2"),
  list(20, "2.5", "0.99", "0.01", "1.5"),
  list(25, "0.0016", "0.9", "0.1", "0.001"),
  list(30, "12.5", "0.95", "0.05", "12.5"),
  list(50, "100", "0.999999", "1e-06", "80"),
  list(101, "3", "0.9", "0.1", "1.5"),
  list(1000, "1", "0.95", "0.05", "1.25"),
  list(10000, "1", "0.99", "0.01", "1.25"),
  list(1e5, "2", "0.95", "0.05", "1"),
  list(1e6, "1", "0.95", "0.05", "1.001"),
  list(1e6, "0.5", "0.9", "0.1", "1"),
  list(2, "1e6", "0.95", "0.05", "1"),
  # p_upper near 1e-310, a subnormal double
  list(2, "1420", "0.95", "0.05", "1"),
  # p_lower = 1e-300, still a normal double
  list(3, "1e-300", "0.95", "0.05", "1")
)
for (v in variance) {
  df <- v[[1]] - 1
  n <- short(v[[1]]); s2 <- v[[2]]; level <- v[[3]]; alpha <- v[[4]]; V <- v[[5]]
  stopifnot(abs(as.numeric(alpha) - (1 - as.numeric(level))) < 1e-15)
  d <- short(df)
  stat <- sprintf("%s*%s/%s", d, s2, V)
  calls <- c(sprintf("%s*%s/qchisq(%s/2,%s,lower.tail=FALSE)", d, s2, alpha, d),
             sprintf("%s*%s/qchisq(%s/2,%s)", d, s2, alpha, d),
             sprintf("pchisq(%s,%s)", stat, d),
             sprintf("pchisq(%s,%s,lower.tail=FALSE)", stat, d))
  ci <- c(run(calls[1]), run(calls[2]))
  p <- c(run(calls[3]), run(calls[4]))
  lp <- c(run(sub(")$", ",log.p=TRUE)", calls[3])), run(sub(")$", ",log.p=TRUE)", calls[4])))
  p_two <- min(1, 2 * min(p))
  lp_two <- min(0, log(2) + min(lp))
  tiny <- c("p_lower", "p_upper", "p_two")[c(p, p_two) < .Machine$double.xmin]
  cat(paste(c("variance", n, s2, level, alpha, V, g17(ci), g17(sqrt(ci)), g17(run(stat)),
              g17(p), g17(p_two), g17(lp), g17(lp_two),
              if (length(tiny)) paste(tiny, collapse = ",") else "-",
              paste(calls, collapse = "; ")), collapse = "\t"), "\n", sep = "")
}
