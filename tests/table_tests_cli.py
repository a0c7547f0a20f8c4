#!/usr/bin/env python3
"""chi2calc-cli --test beyond the chi-square test, through real pipes and signals.

    table_tests_cli.py CHI2CALC_CLI REFERENCE_TSV

- Every row of the reference file (tests/data/cli_table_reference.tsv: R's fisher.test,
  mcnemar.test, binom.test, prop.trend.test and mantelhaen.test on the examples of their own
  documentation and a few more, and the Wald intervals by their formulas) as a table on standard
  input, read back from --json: statistic, df and p-value within 1e-12 of R's (1e-6 for the
  p-value of Fisher's test of a table larger than 2x2, where R's FEXACT merges paths within its
  tolerance), estimates and intervals within 1e-12; the conditional MLE of the odds ratio and
  its exact interval within R's own tolerance: R solves for them by uniroot to an absolute
  1.22e-4 in θ (or 1/θ above 1), which leaves R's 6.40830886700579 for the tea tasting where
  the root is 6.40831965819967, and R's 0.00332576403385931 for the lower bound of the
  convictions' interval where it is 0.00331716395065736 (both by mpmath's findroot at 40
  digits); engine_test holds our values to 1e-12 of mpmath.
- The Monte Carlo p-value: the same for a seed with 1, 2 and 8 threads, the seed reported and
  reproducible, within 4 standard errors of the exact p of the same statistic.
- The cells' statistics in --verbose and JSON; each bad request with its message (exit 1 for a
  table, 64 for options); Fisher's test beyond its bound refused naming --simulate; Ctrl-C
  during a long simulation (death by SIGINT at once).
"""
import decimal
import json
import signal
import subprocess
import sys
import time
import unittest

decimal.getcontext().prec = 40
D = decimal.Decimal
CLI = REFERENCE = None


def run(args, text="", timeout=120):
    return subprocess.run([CLI] + args, input=text.encode(), capture_output=True, timeout=timeout)


def table_text(cells):
    """The file's table ("/" between rows, "//" between strata) as the program reads it."""
    strata = cells.split("//")
    return "\n\n".join("\n".join(" ".join(row.split()) for row in s.split("/")) for s in strata) + "\n"


def relative(got, want):
    if want in ("Inf", "Infinity"):
        return D(0) if got == "Infinity" else D(1)
    got, want = D(str(got)), D(want)
    return abs(got - want) / abs(want) if want != 0 else abs(got)


def uniroot_distance(got, want):
    """The distance of an odds ratio from R's in the variable R's uniroot solved for: θ up to 1,
    1/θ beyond."""
    if want in ("Inf", "Infinity") or got == "Infinity":
        return D(0) if got == "Infinity" and want == "Inf" else D(1)
    got, want = D(str(got)), D(want)
    if want > 1:
        return abs(1 / got - 1 / want)
    return abs(got - want)


def reference_rows():
    with open(REFERENCE, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cells = line.rstrip("\n").split("\t")
            yield dict(zip(["name", "options", "table", "command", "statistic", "df", "p",
                            "estimate", "low", "high"], cells))


def report(args, table):
    out = run(["--test", "--json"] + args, table)
    if out.returncode != 0:
        raise AssertionError(out.stderr.decode())
    return json.loads(out.stdout, parse_float=D)


class AgainstR(unittest.TestCase):
    def test_reference_rows(self):
        rows = list(reference_rows())
        self.assertGreater(len(rows), 20)
        for row in rows:
            with self.subTest(row["name"], command=row["command"]):
                args = row["options"].split()
                got = report(args, table_text(row["table"]))
                shape = row["table"].split("//")[0].split("/")
                larger = len(shape) > 2 or len(shape[0].split()) > 2
                fisher = "--fisher" in args
                if row["statistic"] != "-":
                    self.assertLess(relative(got["statistic"], row["statistic"]), D("1e-12"))
                    self.assertEqual(got["df"], int(D(row["df"])))
                if row["p"] != "-":
                    bound = D("1e-6") if fisher and larger else D("1e-12")
                    self.assertLess(relative(got["p_value"], row["p"]), bound)
                if row["estimate"] == "-":
                    continue
                if "wald" in row["command"]:
                    key = "relative_risk" if "TRUE" in row["command"] else "sample_odds_ratio"
                    estimate, interval, bound = (got[key]["estimate"], got[key]["conf_int"],
                                                 D("1e-12"))
                else:
                    estimate, interval, bound = got["odds_ratio"], got["conf_int"], D("1e-12")
                for value, want in zip([estimate] + interval,
                                       [row["estimate"], row["low"], row["high"]]):
                    if fisher:
                        self.assertLess(uniroot_distance(value, want), D("1.3e-4"))
                    else:
                        self.assertLess(relative(value, want), bound)


class Simulation(unittest.TestCase):
    TABLE = "3 1 0\n1 2 4\n0 3 2\n"

    def test_same_seed_same_p_on_any_threads(self):
        for method in [[], ["--likelihood-ratio"], ["--fisher"]]:
            with self.subTest(method=method):
                answers = {json.dumps(report(method + ["--simulate=20000", "--seed", "2026",
                                                       "--threads", str(t)], self.TABLE),
                                      default=str)
                           for t in (1, 2, 8)}
                self.assertEqual(len(answers), 1)
                got = json.loads(answers.pop())
                self.assertEqual((got["simulated"], got["replicates"], got["seed"]),
                                 (True, 20000, 2026))
                # p = (1 + hits)/(B + 1): a whole number of hits
                hits = D(got["p_value"]) * 20001 - 1
                self.assertLess(abs(hits - hits.to_integral_value()), D("1e-9"))

    def test_seed_reported_and_reproducible(self):
        first = report(["--simulate=5000"], self.TABLE)
        again = report(["--simulate=5000", "--seed", str(first["seed"])], self.TABLE)
        self.assertEqual(first["p_value"], again["p_value"])
        text = run(["--test", "--simulate=5000", "--seed=3"], self.TABLE).stdout.decode()
        for line in ["method: Pearson's chi-square, Monte Carlo p-value\n", "replicates: 5000\n",
                     "seed: 3\n"]:
            self.assertIn(line, text)
        self.assertIn("Monte Carlo standard error: ", text)
        self.assertNotIn("warning:", text)  # the simulated p needs no large counts

    def test_fisher_simulated_near_exact(self):
        exact = report(["--fisher"], self.TABLE)["p_value"]
        got = report(["--fisher", "--simulate=40000", "--seed", "11"], self.TABLE)
        self.assertLess(abs(got["p_value"] - exact), 4 * got["monte_carlo_se"])

    def test_goodness_of_fit(self):
        got = report(["--simulate=20000", "--seed", "5", "--expected", "1,2,3"], "2 9 4\n")
        self.assertEqual((got["test"], got["simulated"]), ("goodness-of-fit", True))
        exact_chi_square = report(["--expected", "1,2,3"], "2 9 4\n")["p_value"]
        # a rough check only: the chi-square p is itself an approximation here
        self.assertLess(abs(got["p_value"] - exact_chi_square), D("0.1"))

    def test_ctrl_c_during_a_long_simulation(self):
        child = subprocess.Popen([CLI, "--test", "--simulate=30000000", "--seed", "1", "--threads", "1"],
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        child.stdin.write(b"30 20 10 5 8\n12 14 30 22 9\n7 8 9 10 40\n")
        child.stdin.close()
        time.sleep(1)
        self.assertIsNone(child.poll())
        started = time.monotonic()
        child.send_signal(signal.SIGINT)
        self.assertEqual(child.wait(timeout=10), -signal.SIGINT)
        self.assertLess(time.monotonic() - started, 2)
        self.assertEqual(child.stdout.read(), b"")
        child.stdout.close()
        child.stderr.close()


class Cells(unittest.TestCase):
    def test_cell_statistics(self):
        got = report(["--no-correction"], "10 20 30\n25 15 5\n")
        for row, percentages in zip(got["row_percentages"], [1, 1]):
            self.assertLess(abs(sum(row) - 100), D("1e-12"))
        for c in range(3):
            self.assertLess(abs(sum(r[c] for r in got["column_percentages"]) - 100), D("1e-12"))
        total = sum(sum(r) for r in got["contributions"])
        self.assertLess(relative(total, got["statistic"]), D("1e-15"))
        for r, p in zip(got["pearson_residuals"], got["contributions"]):
            for residual, contribution in zip(r, p):
                self.assertLess(abs(residual * residual - contribution), D("1e-15"))
        text = run(["--test", "--verbose"], "10 20 30\n25 15 5\n").stdout.decode()
        for title in ["expected counts:", "standardized residuals:", "contributions (O - E)^2/E:",
                      "Pearson residuals:", "row percentages:", "column percentages:"]:
            self.assertIn("\n" + title + "\n", text)
        one_way = report([], "10 20 30\n")
        self.assertIn("contributions", one_way)
        self.assertNotIn("row_percentages", one_way)

    def test_two_by_two_text(self):
        text = run(["--test", "--fisher"], "3 1\n1 3\n").stdout.decode()
        self.assertIn("method: Fisher's exact test (two-sided)\nalternative: two-sided\n", text)
        # the root of E(X) = 3 by mpmath's findroot at 40 digits: 6.408319658199674322...
        self.assertIn("odds ratio (conditional MLE): 6.40831965819967\n", text)
        self.assertIn("odds ratio (conditional MLE) 95% CI (exact): 0.21173", text)
        self.assertIn("sample odds ratio: 9\n", text)
        text = run(["--test", "--fisher", "--alternative", "greater"], "3 1\n1 3\n").stdout.decode()
        self.assertIn(" to inf\n", text)
        # Where the tables spread far, the conditional estimate, which would take minutes, is
        # left out with a note; the p-value is still exact.
        out = run(["--test", "--json", "--fisher"], "240000000000 240000000000\n"
                  "240000000000 240000000000\n", timeout=10)
        got = json.loads(out.stdout)
        self.assertNotIn("odds_ratio", got)
        self.assertEqual(got["p_value"], 1)
        self.assertIn("conditional maximum-likelihood odds ratio is left out", got["notes"][0])
        text = run(["--test"], "4 0\n1 3\n").stdout.decode()
        self.assertIn("note: the sample odds ratio and relative risk have 0.5 added to every cell", text)


class BadRequests(unittest.TestCase):
    def test_bad_tables(self):
        for table, args, words in [
                ("1 2 3\n4 5 6\n", ["--mcnemar"], "square"),
                ("1 2 3\n4 5 6\n7 8 9\n", ["--mcnemar", "--exact"], "2 rows and 2 columns"),
                ("5 0\n0 7\n", ["--mcnemar"], "discordant"),
                ("1 2 3\n4 5 6\n7 8 9\n", ["--trend"], "2"),
                ("1 2 3\n4 5 6\n", ["--trend", "--scores", "1,2"], "score"),
                ("1 2 3\n4 5 6\n", ["--trend", "--scores", "1,x,3"], "score 2"),
                ("1 2\n3 4\n\n1 2 3\n4 5 6\n", ["--strata"],
                 "line 4: stratum 2 has 2 rows and 3 columns where the first has 2 rows and 2 columns"),
                ("1 2\n3 4\n", ["--strata"], "2"),
                ("1 2.5\n3 4\n", ["--fisher"], "whole"),
                ("1 2.5\n3 4\n", ["--simulate"], "whole")]:
            with self.subTest(table=table, args=args):
                out = run(["--test"] + args, table)
                self.assertEqual((out.returncode, out.stdout), (1, b""), out.stderr)
                message = out.stderr.decode()
                self.assertTrue(message.startswith("chi2calc-cli: ") and message.endswith("\n"))
                self.assertIn(words, message)

    def test_strata_beyond_their_bound(self):
        # Two 60×60 tables: the covariance of 3481 cells would take half a minute to factor.
        stratum = "\n".join(" ".join(str(1 + (i * j) % 9) for j in range(60)) for i in range(60))
        out = run(["--test", "--strata"], stratum + "\n\n" + stratum + "\n", timeout=10)
        self.assertEqual(out.returncode, 1)
        self.assertEqual(out.stderr.decode(), "chi2calc-cli: the generalized test of tables this "
                         "large would take too long: 3481 cells of (rows - 1)(columns - 1)\n")

    def test_fisher_beyond_its_bound(self):
        rows = ["%d %d %d %d %d %d %d" % tuple(40 + 3 * ((i * 7 + j * 5) % 11) for j in range(7))
                for i in range(7)]
        out = run(["--test", "--fisher"], "\n".join(rows) + "\n", timeout=300)
        self.assertEqual(out.returncode, 1, out.stderr)
        self.assertIn("--simulate", out.stderr.decode())

    def test_usage(self):
        for args, message in [
                (["--exact"], "--exact goes with --mcnemar"),
                (["--scores", "1,2"], "--scores goes with --trend"),
                (["--seed", "4"], "--seed goes with --simulate"),
                (["--threads", "2"], "--threads goes with --simulate in --test"),
                (["--alternative", "less"], "--alternative goes with --fisher (a 2x2 table) or "
                                            "--strata (2x2 tables)"),
                (["--alternative", "sideways", "--fisher"], "--alternative takes two-sided, less or greater"),
                (["--mcnemar", "--trend"], "choose one of --mcnemar, --trend and --strata"),
                (["--mcnemar", "--fisher"], "--mcnemar takes no --fisher or --likelihood-ratio"),
                (["--trend", "--simulate"], "--trend takes no --simulate"),
                (["--strata", "--expected", "1,2"], "--strata takes no --expected"),
                (["--simulate=0"], "--simulate=B takes a whole number of replicates from 1 to 1000000000"),
                (["--simulate=1e5"], "--simulate=B takes a whole number of replicates"),
                (["--seed", "18446744073709551616", "--simulate"], "--seed takes a whole number"),
                (["--conf-level", "1.5"], "--conf-level takes a number between 0 and 1, such as 0.95"),
                (["--conf-level", "x"], "--conf-level takes a number between 0 and 1")]:
            with self.subTest(args=args):
                out = run(["--test"] + args, "1 2\n3 4\n")
                self.assertEqual(out.returncode, 64, out.stderr)
                self.assertTrue(out.stderr.decode().startswith("chi2calc-cli: " + message), out.stderr)


if __name__ == "__main__":
    CLI, REFERENCE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=1)
