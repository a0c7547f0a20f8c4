# Per value, R's pchisq and qchisq vectorised over 10^6 values of each of the four sets measured
# beside the peers (bench/peers.sh); prints "per_value R SET VALUES_PER_SECOND", best of 3.
set.seed(20261216)
n <- 1e6
sets <- list(realistic = sample(1:100, n, replace = TRUE),
             large = round(10^runif(n, 4, 7)))
best <- function(f) min(sapply(1:3, function(i) system.time(f())[["elapsed"]]))
for (name in names(sets)) {
  df <- sets[[name]]
  x <- df + runif(n, 0, 12) * sqrt(2 * df)
  p <- pchisq(x, df, lower.tail = FALSE)
  t <- best(function() pchisq(x, df, lower.tail = FALSE))
  cat(sprintf("per_value R upper_tail_%s %.0f\n", name, n / t))
  t <- best(function() qchisq(p, df, lower.tail = FALSE))
  cat(sprintf("per_value R upper_quantile_%s %.0f\n", name, n / t))
}
