#!/usr/bin/env Rscript
# R's values for the power of chi-square tests, the first half of tests/data/power_reference.tsv:
#
#   Rscript scripts/make_power_reference.R > /tmp/power_r.tsv
#   python3 scripts/make_power_reference.py /tmp/power_r.tsv > tests/data/power_reference.tsv
#
# The second step adds the high-precision values (mpmath) the tests hold R and the program to;
# R is needed only to make the file. Made with R 4.2.2 and pwr 1.3-0 (Debian's r-cran-pwr;
# the versions used are written on the output's first lines).
#
# pwr.chisq.test(w, N, df, sig.level, power) takes the critical value
# k = qchisq(sig.level, df, lower.tail = FALSE) and the power
# pchisq(k, df, ncp = N * w^2, lower.tail = FALSE); given the power it solves N or w with
# uniroot at its default tolerance (about 1.2e-4, absolute), so its N and w are rough.
# ES.w1(P0, P1) = sqrt(sum((P1 - P0)^2 / P0)); ES.w2(P) the same against the product of P's
# margins.
#
# One line per value (tab-separated), each with the R call that made it: the call is
# evaluated as written, so the value is what repeating the call gives.
#   kind     power (power given w, n), n (N given w, power), w (w given n, power),
#            es1 (ES.w1 of p0, p1), es2 (ES.w2 of the table p1)
#   source   help:TOPIC (an example of pwr's help page TOPIC), vignette (pwr's vignette),
#            grid (the table of cases), extra
#   df alpha w n power   the given values ("-" for the one solved); w, n, power as the
#            shortest decimal that reads back as R's double (an effect size from ES.w1/ES.w2
#            is R's double)
#   p0 p1    es1: the proportions, es2: p1 is the table (rows by "/", cells by blanks); exact
#            values as fractions or decimals ("-" elsewhere)
#   r_value  R's value of the solved quantity (%.17g); NA where R gave none
#   r_critical  qchisq(alpha, df, lower.tail = FALSE) (%.17g; "-" for es rows)
#   r_call   the R call
suppressPackageStartupMessages(library(pwr))

g17 <- function(v) if (is.na(v)) "NA" else sprintf("%.17g", v)
# the shortest decimal that reads back as v
short <- function(v) {
  for (d in 15:17) {
    s <- sprintf("%.*g", d, v)
    if (as.numeric(s) == v) return(s)
  }
}
value <- function(call) tryCatch(eval(parse(text = call)), error = function(e) {
  message("R failed: ", call, ": ", conditionMessage(e))
  NA
})
row <- function(kind, source, df, alpha, w, n, power, call, p0 = "-", p1 = "-") {
  v <- value(call)
  crit <- if (kind %in% c("es1", "es2")) "-" else g17(qchisq(alpha, df, lower.tail = FALSE))
  txt <- function(x) if (is.character(x)) x else short(x)
  cat(paste(c(kind, source, txt(df), txt(alpha), txt(w), txt(n), txt(power), p0, p1, g17(v),
              crit, call), collapse = "\t"), "\n", sep = "")
}
# an exact vector text ("3/8 5/24") as R numbers
exact <- function(s) sapply(strsplit(s, " ")[[1]], function(t) eval(parse(text = t)), USE.NAMES = FALSE)

cat("# ", R.version.string, "\n", sep = "")
cat("# pwr ", packageDescription("pwr")$Version, "\n", sep = "")
cat("kind\tsource\tdf\talpha\tw\tn\tpower\tp0\tp1\tr_value\tr_critical\tr_call\n")

## The examples of pwr's help pages and vignette that involve the chi-square test, as written
## there (with $power, $N, $w to pick the value).
ex <- list(
  # help(pwr.chisq.test): Cohen (1988) exercises 7.1, 7.3, 7.8 (7.3 also in help(pwr))
  list("power", "help:pwr.chisq.test", "pwr.chisq.test(w=0.289,df=(4-1),N=100,sig.level=0.05)$power"),
  list("power", "help:pwr.chisq.test", "pwr.chisq.test(w=0.346,df=(2-1)*(3-1),N=140,sig.level=0.01)$power"),
  list("n", "help:pwr.chisq.test", "pwr.chisq.test(w=0.1,df=(5-1)*(6-1),power=0.80,sig.level=0.05)$N"),
  # help(ES.w1), Cohen's exercise 7.1 from proportions; the vignette's goodness of fit
  list("power", "help:ES.w1", "pwr.chisq.test(w=ES.w1(rep(1/4,4),c(0.375,rep((1-0.375)/3,3))),N=100,df=(4-1))$power"),
  list("power", "vignette", "pwr.chisq.test(w=ES.w1(rep(0.25,4),c(3/8,rep((5/8)/3,3))),N=100,df=(4-1),sig.level=0.05)$power"),
  list("n", "vignette", "pwr.chisq.test(w=ES.w1(rep(0.25,4),c(3/8,rep((5/8)/3,3))),df=(4-1),power=0.8,sig.level=0.05)$N"),
  # help(ES.w2); the vignette's test of association (flossing by sex)
  list("power", "help:ES.w2", "pwr.chisq.test(w=ES.w2(matrix(c(0.225,0.125,0.125,0.125,0.16,0.16,0.04,0.04),nrow=2,byrow=TRUE)),df=(2-1)*(4-1),N=200)$power"),
  list("power", "vignette", "pwr.chisq.test(w=ES.w2(matrix(c(0.1,0.2,0.4,0.3),ncol=2)),N=100,df=1,sig.level=0.01)$power"),
  list("n", "vignette", "pwr.chisq.test(w=ES.w2(matrix(c(0.1,0.2,0.4,0.3),ncol=2)),power=0.9,df=1,sig.level=0.01)$N"),
  # the vignette's small effect, cohen.ES(test = "chisq", size = "small")
  list("n", "vignette", "pwr.chisq.test(w=cohen.ES(test='chisq',size='small')$effect.size,power=0.9,df=1,sig.level=0.01)$N")
)
for (e in ex) {
  call <- e[[3]]
  h <- eval(parse(text = sub("\\$[A-Za-z]+$", "", call)))
  row(e[[1]], e[[2]], h$df, h$sig.level, h$w, if (e[[1]] == "n") "-" else h$N,
      if (e[[1]] == "power") "-" else h$power, call)
}

## Effect sizes from proportions. p0/p1 are the exact values; each R call is checked to build
## the same numbers (to rounding).
es1 <- list(
  list("help:ES.w1", "1/4 1/4 1/4 1/4", "3/8 5/24 5/24 5/24", "ES.w1(rep(1/4,4),c(0.375,rep((1-0.375)/3,3)))"),
  list("vignette", "1/4 1/4 1/4 1/4", "3/8 5/24 5/24 5/24", "ES.w1(rep(0.25,4),c(3/8,rep((5/8)/3,3)))"),
  list("extra", "0.5 0.5", "0.6 0.4", "ES.w1(c(0.5,0.5),c(0.6,0.4))"),
  list("extra", "9/16 3/16 3/16 1/16", "0.5 0.2 0.2 0.1", "ES.w1(c(9,3,3,1)/16,c(0.5,0.2,0.2,0.1))"),
  list("extra", "0.1 0.2 0.3 0.4", "0.25 0.25 0.25 0.25", "ES.w1(c(0.1,0.2,0.3,0.4),rep(0.25,4))"),
  list("extra", "0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1", "0.05 0.05 0.1 0.1 0.1 0.1 0.1 0.1 0.15 0.15",
       "ES.w1(rep(0.1,10),c(0.05,0.05,0.1,0.1,0.1,0.1,0.1,0.1,0.15,0.15))"),
  list("extra", "0.999 0.001", "0.99 0.01", "ES.w1(c(0.999,0.001),c(0.99,0.01))"),
  # no effect: w = 0
  list("extra", "0.2 0.3 0.5", "0.2 0.3 0.5", "ES.w1(c(0.2,0.3,0.5),c(0.2,0.3,0.5))")
)
for (e in es1) {
  args <- eval(parse(text = sub("^ES.w1", "list", e[[4]])))
  stopifnot(all(abs(args[[1]] - exact(e[[2]])) < 1e-15), all(abs(args[[2]] - exact(e[[3]])) < 1e-15))
  row("es1", e[[1]], length(args[[1]]) - 1, "-", "-", "-", "-", e[[4]], e[[2]], e[[3]])
}
# tables: exact cells row by row ("/" between rows)
es2 <- list(
  list("help:ES.w2", "0.225 0.125 0.125 0.125/0.16 0.16 0.04 0.04",
       "ES.w2(matrix(c(0.225,0.125,0.125,0.125,0.16,0.16,0.04,0.04),nrow=2,byrow=TRUE))"),
  # filled by column: rows are (0.1, 0.4) and (0.2, 0.3)
  list("vignette", "0.1 0.4/0.2 0.3", "ES.w2(matrix(c(0.1,0.2,0.4,0.3),ncol=2))"),
  list("extra", "0.2 0.1 0.2/0.1 0.3 0.1", "ES.w2(matrix(c(0.2,0.1,0.2,0.1,0.3,0.1),nrow=2,byrow=TRUE))"),
  list("extra", "0.1 0.05 0.05/0.05 0.2 0.05/0.05 0.05 0.4",
       "ES.w2(matrix(c(0.1,0.05,0.05,0.05,0.2,0.05,0.05,0.05,0.4),nrow=3,byrow=TRUE))"),
  list("extra", "0.01 0.02 0.03 0.04/0.05 0.06 0.07 0.08/0.09 0.1 0.11 0.34",
       "ES.w2(matrix(c(0.01,0.02,0.03,0.04,0.05,0.06,0.07,0.08,0.09,0.1,0.11,0.34),nrow=3,byrow=TRUE))"),
  # independent rows and columns: w = 0 (R's is rounding noise)
  list("extra", "0.06 0.15 0.09/0.14 0.35 0.21", "ES.w2(outer(c(0.3,0.7),c(0.2,0.5,0.3)))")
)
for (e in es2) {
  m <- eval(parse(text = sub("^ES.w2", "identity", e[[3]])))
  cells <- strsplit(strsplit(e[[2]], "/")[[1]], " ")
  stopifnot(length(cells) == nrow(m), all(abs(t(m) - as.numeric(unlist(cells))) < 1e-15))
  row("es2", e[[1]], (nrow(m) - 1) * (ncol(m) - 1), "-", "-", "-", "-", e[[3]], "-", e[[2]])
}

## The table of cases.
ws <- c(0.05, 0.1, 0.2, 0.3, 0.5, 0.9)
alphas <- c(0.05, 0.01, 0.001, 5e-8)
pcall <- function(w, n, df, a) sprintf("pwr.chisq.test(w=%s,N=%s,df=%s,sig.level=%s)$power", short(w), short(n), df, short(a))
ncall <- function(w, p, df, a) sprintf("pwr.chisq.test(w=%s,power=%s,df=%s,sig.level=%s)$N", short(w), short(p), df, short(a))
wcall <- function(n, p, df, a) sprintf("pwr.chisq.test(N=%s,power=%s,df=%s,sig.level=%s)$w", short(n), short(p), df, short(a))
# power given w and n
for (a in alphas) for (df in c(1, 2, 4, 10, 40)) for (w in ws) for (n in c(10, 100, 1000, 1e5))
  row("power", "grid", df, a, w, n, "-", pcall(w, n, df, a))
# N given w and power
for (a in alphas) for (df in c(1, 2, 3, 4, 10, 20, 40)) for (w in ws) for (p in c(0.8, 0.9))
  row("n", "grid", df, a, w, "-", p, ncall(w, p, df, a))
for (a in c(0.05, 5e-8)) for (df in c(1, 4, 40)) for (w in c(0.1, 0.3)) for (p in c(0.1, 0.5, 0.95, 0.99, 0.999))
  row("n", "grid", df, a, w, "-", p, ncall(w, p, df, a))
# w given N and power
for (a in alphas) for (df in c(1, 4, 10, 40)) for (n in c(10, 100, 1000, 1e4, 1e5)) for (p in c(0.8, 0.9))
  row("w", "grid", df, a, "-", n, p, wcall(n, p, df, a))
