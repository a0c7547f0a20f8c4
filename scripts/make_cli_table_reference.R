#!/usr/bin/env Rscript
# Reference values for chi2calc-cli's table tests beyond the chi-square test itself, from R:
#
#   Rscript scripts/make_cli_table_reference.R > tests/data/cli_table_reference.tsv
#
# Each line: a case's name, the command line's test options, the table ("/" between rows,
# "//" between strata, blanks between cells; rows are R's first index, strata its third), the
# R command, and what R reports: statistic, parameter (df), p-value, estimate, confidence
# interval (each %.17g; "-" where R reports none). The tests read the file; R is needed only to
# make it.
cell <- function(x) if (is.null(x) || length(x) == 0) "-" else sprintf("%.17g", unname(x))
table_text <- function(x) {
  if (length(dim(x)) == 3)
    return(paste(sapply(seq_len(dim(x)[3]), function(k) table_text(x[, , k])), collapse = "//"))
  paste(apply(x, 1, function(r) paste(sprintf("%.17g", r), collapse = " ")), collapse = "/")
}
put <- function(name, options, x, command, h = NULL, statistic = NULL, parameter = NULL,
                p = NULL, estimate = NULL, conf = NULL) {
  if (!is.null(h)) {
    statistic <- h$statistic; parameter <- h$parameter; p <- h$p.value
    estimate <- h$estimate; conf <- h$conf.int
  }
  cat(paste(c(name, options, table_text(x), command, cell(statistic), cell(parameter), cell(p),
              cell(estimate), cell(conf[1]), cell(conf[2])), collapse = "\t"), "\n", sep = "")
}
cat("# chi2calc-cli's table tests against R.\n")
cat("# Made by: Rscript scripts/make_cli_table_reference.R > tests/data/cli_table_reference.tsv\n")
cat("# with ", R.version.string, ".\n", sep = "")
cat("# Columns: name, options, table, R command, statistic, df, p-value, estimate, conf low, conf high\n")

# ?fisher.test: Agresti (2002), p. 91, Fisher's tea drinker; p. 57, job satisfaction.
TeaTasting <- matrix(c(3, 1, 1, 3), nrow = 2)
put("tea-greater", "--fisher --alternative greater", TeaTasting,
    "fisher.test(TeaTasting, alternative = 'greater')",
    fisher.test(TeaTasting, alternative = "greater"))
put("tea-two-sided-99", "--fisher --conf-level 0.99", TeaTasting,
    "fisher.test(TeaTasting, conf.level = 0.99)", fisher.test(TeaTasting, conf.level = 0.99))
Convictions <- matrix(c(2, 10, 15, 3), nrow = 2)
put("convictions-less", "--fisher --alternative less", Convictions,
    "fisher.test(Convictions, alternative = 'less')",
    fisher.test(Convictions, alternative = "less"))
put("convictions-two-sided", "--fisher", Convictions, "fisher.test(Convictions)",
    fisher.test(Convictions))
Job <- matrix(c(1, 2, 1, 0, 3, 3, 6, 1, 10, 10, 14, 9, 6, 7, 12, 11), 4, 4)
put("job-fisher", "--fisher", Job, "fisher.test(Job)", fisher.test(Job))
Three <- matrix(c(3, 1, 0, 2, 6, 1, 0, 3, 7), 3, 3)
put("three-fisher", "--fisher", Three, "fisher.test(Three)", fisher.test(Three))
Rows2x5 <- matrix(c(8, 2, 6, 5, 3, 7, 2, 9, 1, 10), 2, 5)
put("two-by-five-fisher", "--fisher", Rows2x5, "fisher.test(Rows2x5)", fisher.test(Rows2x5))
# Tables R's default workspace refuses ("FEXACT error 7"), with a larger one.
TwoByNine <- matrix(c(8, 12, 10, 6, 9, 14, 7, 11, 5, 12, 6, 9, 11, 4, 7, 13, 6, 10), 2, byrow = TRUE)
put("two-by-nine-fisher", "--fisher", TwoByNine, "fisher.test(TwoByNine, workspace = 2e8)",
    fisher.test(TwoByNine, workspace = 2e8))
FiveByFive <- matrix(c(1, 2, 5, 8, 4, 0, 3, 6, 9, 5, 2, 1, 4, 10, 6, 1, 0, 3, 7, 8, 0, 1, 2, 6, 6),
                     5, byrow = TRUE)
put("five-by-five-fisher", "--fisher", FiveByFive, "fisher.test(FiveByFive, workspace = 2e8)",
    fisher.test(FiveByFive, workspace = 2e8))

# ?mcnemar.test: Agresti (1990), p. 350, Presidential approval ratings.
Performance <- matrix(c(794, 86, 150, 570), nrow = 2)
put("presidential", "--mcnemar", Performance, "mcnemar.test(Performance)",
    mcnemar.test(Performance))
put("presidential-uncorrected", "--mcnemar --no-correction", Performance,
    "mcnemar.test(Performance, correct = FALSE)", mcnemar.test(Performance, correct = FALSE))
b <- Performance[1, 2]; c <- Performance[2, 1]
put("presidential-exact", "--mcnemar --exact", Performance,
    "binom.test(150, 150 + 86)", p = binom.test(b, b + c)$p.value)
Small <- matrix(c(10, 2, 7, 12), nrow = 2)
put("small-exact", "--mcnemar --exact", Small, "binom.test(7, 7 + 2)",
    p = binom.test(Small[1, 2], Small[1, 2] + Small[2, 1])$p.value)
Bowker <- matrix(c(20, 10, 5, 3, 30, 15, 12, 8, 40), 3, 3)
put("bowker", "--mcnemar", Bowker, "mcnemar.test(Bowker)", mcnemar.test(Bowker))

# ?prop.trend.test: smokers with lung cancer, Fleiss (1981).
smokers <- c(83, 90, 129, 70); patients <- c(86, 93, 136, 82)
put("smokers-trend", "--trend", rbind(smokers, patients - smokers),
    "prop.trend.test(smokers, patients)", prop.trend.test(smokers, patients))
put("smokers-trend-scores", "--trend --scores 0,0,0,1", rbind(smokers, patients - smokers),
    "prop.trend.test(smokers, patients, c(0, 0, 0, 1))",
    prop.trend.test(smokers, patients, c(0, 0, 0, 1)))

# ?mantelhaen.test: Penicillin and rabbits (Agresti 2002, p. 230), UC Berkeley admissions,
# job satisfaction by income and gender (Agresti 2002, p. 288).
Rabbits <- array(c(0, 0, 6, 5, 3, 0, 3, 6, 6, 2, 0, 4, 5, 6, 1, 0, 2, 5, 0, 0), dim = c(2, 2, 5))
put("penicillin", "--strata", Rabbits, "mantelhaen.test(Rabbits)", mantelhaen.test(Rabbits))
put("penicillin-uncorrected", "--strata --no-correction", Rabbits,
    "mantelhaen.test(Rabbits, correct = FALSE)", mantelhaen.test(Rabbits, correct = FALSE))
put("penicillin-greater", "--strata --alternative greater", Rabbits,
    "mantelhaen.test(Rabbits, alternative = 'greater')",
    mantelhaen.test(Rabbits, alternative = "greater"))
put("ucb", "--strata --conf-level 0.9", UCBAdmissions,
    "mantelhaen.test(UCBAdmissions, conf.level = 0.9)",
    mantelhaen.test(UCBAdmissions, conf.level = 0.9))
Satisfaction <- as.table(array(c(1, 2, 0, 0, 3, 3, 1, 2, 11, 17, 8, 4, 2, 3, 5, 2,
                                 1, 0, 0, 0, 1, 3, 0, 1, 2, 5, 7, 9, 1, 1, 3, 6),
                               dim = c(4, 4, 2)))
put("satisfaction", "--strata", Satisfaction, "mantelhaen.test(Satisfaction)",
    mantelhaen.test(Satisfaction))

# The sample odds ratio and relative risk of a 2x2 table, Wald intervals on the log scale
# (Agresti 2002, eq. 3.1 and 3.2), by their formulas; 0.5 added to every cell where one is 0.
wald <- function(x, level, risk) {
  if (any(x == 0)) x <- x + 0.5
  a <- x[1, 1]; b <- x[1, 2]; c <- x[2, 1]; d <- x[2, 2]
  est <- if (risk) (a / (a + b)) / (c / (c + d)) else a * d / (b * c)
  se <- if (risk) sqrt(1 / a - 1 / (a + b) + 1 / c - 1 / (c + d)) else sqrt(1 / a + 1 / b + 1 / c + 1 / d)
  z <- qnorm((1 + level) / 2)
  list(estimate = est, conf.int = exp(log(est) + c(-1, 1) * z * se))
}
Aspirin <- matrix(c(189, 104, 10845, 10933), 2)
for (risk in c(FALSE, TRUE)) {
  what <- if (risk) "relative-risk" else "odds-ratio"
  put(paste0("aspirin-", what), "", Aspirin, paste0("wald(Aspirin, 0.95, ", risk, ")"),
      wald(Aspirin, 0.95, risk))
  put(paste0("tea-", what, "-zero"), "--conf-level 0.9", matrix(c(4, 1, 0, 3), 2),
      paste0("wald(matrix(c(4, 1, 0, 3), 2), 0.9, ", risk, ")"),
      wald(matrix(c(4, 1, 0, 3), 2), 0.9, risk))
}
