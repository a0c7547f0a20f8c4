#!/usr/bin/env Rscript
# Reference values for the crosstab's cell statistics, from R's chisq.test:
#
#   Rscript scripts/make_cell_reference.R > tests/data/cell_statistics_reference.tsv
#
# For each table, one line per cell and per total (row or column nrow + 1 / ncol + 1 is the
# total): observed, expected ($expected), row %, column %, total %, contribution ($residuals^2),
# Pearson residual ($residuals), standardized residual ($stdres); NA where a statistic has no
# value there (a residual's total; the column % of a table of one row, the row % of one
# column). The totals are the sums of the cells, and the percentages of the margins:
# a row total's column % is R/n·100, a column total's row % C/n·100. Printed with %.17g.
# R is needed only to make the file; the tests read it.
tables <- list(
  list(name = "degree-religion",
       source = "highest degree by religious beliefs (General Social Survey), as quoted by Agresti, An Introduction to Categorical Data Analysis",
       counts = matrix(c(178, 138, 108, 570, 648, 442, 138, 252, 252), 3, byrow = TRUE),
       p = NULL, alpha = c(0.05, 1e-15)),
  list(name = "mendel-peas",
       source = "Mendel (1866): round-yellow, round-green, wrinkled-yellow, wrinkled-green against 9:3:3:1",
       counts = matrix(c(315, 108, 101, 32), 1),
       p = c(9, 3, 3, 1) / 16, alpha = c(0.05, 0.95))
)
f <- function(v) ifelse(is.na(v), "NA", sprintf("%.17g", v))
cat("# The crosstab's cell statistics from R's chisq.test.\n")
cat("# Made by: Rscript scripts/make_cell_reference.R > tests/data/cell_statistics_reference.tsv\n")
cat(sprintf("# with %s.\n", R.version.string))
cat("# Each table: a line '# table NAME: SOURCE', its counts as 'counts<TAB>NAME<TAB>rows separated by /'\n")
cat("# (with 'proportions<TAB>NAME<TAB>...' for a goodness of fit), then one line per cell and total,\n")
cat("# and the test's conclusion at a level alpha: 'conclusion<TAB>NAME<TAB>alpha<TAB>the critical value\n")
cat("# qchisq(alpha, df, lower.tail = FALSE)<TAB>the p-value<TAB>reject (p <= alpha) or keep'.\n")
cat("table\trow\tcolumn\tobserved\texpected\trow_pct\tcolumn_pct\ttotal_pct\tcontribution\tpearson\tstdres\n")
for (t in tables) {
  x <- t$counts
  cat(sprintf("# table %s: %s\n", t$name, t$source))
  cat(sprintf("counts\t%s\t%s\n", t$name,
              paste(apply(x, 1, function(r) paste(r, collapse = " ")), collapse = "/")))
  one_way <- nrow(x) == 1 || ncol(x) == 1
  if (one_way) {
    if (!is.null(t$p)) cat(sprintf("proportions\t%s\t%s\n", t$name, paste(t$p * 16, collapse = " ")))
    test <- chisq.test(as.vector(x), p = if (is.null(t$p)) rep(1, length(x)) / length(x) else t$p)
  } else {
    test <- chisq.test(x, correct = FALSE)
  }
  e <- matrix(test$expected, nrow(x), ncol(x))
  res <- matrix(test$residuals, nrow(x), ncol(x))
  std <- matrix(test$stdres, nrow(x), ncol(x))
  n <- sum(x); R <- rowSums(x); C <- colSums(x)
  contribution <- res^2
  for (a in t$alpha)
    cat(sprintf("conclusion\t%s\t%s\t%s\t%s\t%s\n", t$name, sprintf("%.15g", a),
                f(qchisq(a, test$parameter, lower.tail = FALSE)), f(test$p.value),
                if (test$p.value <= a) "reject" else "keep"))
  for (i in 1:(nrow(x) + 1)) for (j in 1:(ncol(x) + 1)) {
    rt <- i > nrow(x); ct <- j > ncol(x)
    o <- if (rt && ct) n else if (rt) C[j] else if (ct) R[i] else x[i, j]
    ex <- if (rt && ct) sum(e) else if (rt) sum(e[, j]) else if (ct) sum(e[i, ]) else e[i, j]
    rowtot <- if (rt) n else R[i]
    coltot <- if (ct) n else C[j]
    row_pct <- if (ncol(x) == 1) NA else 100 * o / rowtot
    col_pct <- if (nrow(x) == 1) NA else 100 * o / coltot
    tot_pct <- 100 * o / n
    ctb <- if (rt && ct) sum(contribution) else if (rt) sum(contribution[, j]) else if (ct) sum(contribution[i, ]) else contribution[i, j]
    pr <- if (rt || ct) NA else res[i, j]
    sr <- if (rt || ct) NA else std[i, j]
    cat(paste(c(t$name, i, j, f(c(o, ex, row_pct, col_pct, tot_pct, ctb, pr, sr))), collapse = "\t"), "\n", sep = "")
  }
}
