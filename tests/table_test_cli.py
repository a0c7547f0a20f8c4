#!/usr/bin/env python3
"""chi2calc-cli --test through real pipes, files and signals.

    table_test_cli.py CHI2CALC_CLI REFERENCE_TSV

- Every row of the reference file (tests/data/table_test_reference.tsv: R's chisq.test and
  fisher.test on published tables, and 50-digit values also where the p-value lies far below
  the double range) as a table on standard input, read back from --json: statistic and p-value
  within 1e-13 of R's and 1e-15 of the high-precision value.
- The report's exact text, --verbose tables, the JSON keys, the warnings.
- Each bad table with its message and exit status 1; usage errors (64); unreadable files and a
  full disk (74); Ctrl-C while the table is still coming (death by SIGINT).
- Tables, and a subnormal operand echoed, in a decimal-comma locale (compiled into a temporary
  folder when the system has none); readings that could go another way warned about, and the
  options that choose the other.
- Tables of counts from 2^-200 to 10^4932: statistic, expected counts and squared residuals
  against exact rational arithmetic (Python's fractions), and log10 p wherever p prints as 0.
"""
import decimal
import fractions
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time
import unittest

decimal.getcontext().prec = 60
sys.set_int_max_str_digits(0)  # counts of up to 4933 digits
D = decimal.Decimal
CLI = REFERENCE = None
FLAGS = {"pearson": [], "uncorrected": ["--no-correction"], "g": ["--likelihood-ratio"],
         "fisher": ["--fisher"]}


def run(args, text="", env=None, stdin=None):
    return subprocess.run([CLI] + args, input=None if stdin else text.encode(), stdin=stdin,
                          capture_output=True, env=env, timeout=60)


def reference_rows():
    with open(REFERENCE, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cells = line.rstrip("\n").split("\t")
            yield dict(zip(["name", "method", "table", "expected", "df", "r_stat", "r_p",
                            "hp_stat", "hp_p", "source"], cells))


def relative(got, want):
    got, want = D(str(got)), D(want)
    return abs(got - want) / abs(want) if want != 0 else abs(got)


class Reference(unittest.TestCase):
    def test_reference_tables(self):
        rows = list(reference_rows())
        self.assertGreater(len(rows), 20)
        for row in rows:
            with self.subTest(row["name"]):
                table = "\n".join("\t".join(r.split()) for r in row["table"].split("/")) + "\n"
                args = ["--test", "--json"] + FLAGS[row["method"]]
                if row["expected"] != "-":
                    args += ["--expected", ",".join(row["expected"].split())]
                out = run(args, table)
                self.assertEqual(out.returncode, 0, out.stderr)
                report = json.loads(out.stdout, parse_float=D)
                if row["method"] == "fisher":
                    self.assertIsNone(report["statistic"])
                    self.assertEqual(report["method"], "fisher")
                else:
                    self.assertEqual(report["df"], int(row["df"]))
                    self.assertLess(relative(report["statistic"], row["hp_stat"]), D("1e-15"))
                    if row["r_stat"] != "-":
                        self.assertLess(relative(report["statistic"], row["r_stat"]), D("1e-13"))
                self.assertLess(relative(report["p_value"], row["hp_p"]), D("1e-15"))
                if row["r_p"] != "-":
                    self.assertLess(relative(report["p_value"], row["r_p"]), D("1e-13"))
                self.assertLess(abs(report["log10_p_value"] - D(row["hp_p"]).log10()), D("1e-13"))


class Report(unittest.TestCase):
    def test_text(self):
        out = run(["--test"], ",Improved,Not improved\nTreated,45,15\nPlacebo;30;30\n")
        self.assertEqual(out.returncode, 0)
        self.assertEqual(out.stdout.decode(),
                         "test: independence\n"
                         "method: Pearson's chi-square with Yates' continuity correction\n"
                         "statistic: 6.96888888888889\n"
                         "df: 1\n"
                         "p-value: 0.00829389807916013\n"
                         "n: 120\n"
                         "Cramér's V: 0.258198889747161\n"
                         "sample odds ratio: 3\n"
                         "sample odds ratio 95% CI (Wald): 1.38485032937333 to 6.49889725200317\n"
                         "relative risk: 1.5\n"
                         "relative risk 95% CI (Wald): 1.11995771252038 to 2.0090044247622\n")
        self.assertEqual(out.stderr, b"")

    def test_verbose_tables(self):
        out = run(["--test", "--verbose", "--no-correction"], "\tYes\tNo\nA\t10\t30\nB\t30\t10\n")
        self.assertEqual(out.stdout.decode().split("\n\n", 1)[1],
                         "expected counts:\n"
                         "   Yes  No\n"
                         "A   20  20\n"
                         "B   20  20\n"
                         "\n"
                         "standardized residuals:\n"
                         "                 Yes                 No\n"
                         "A  -4.47213595499958   4.47213595499958\n"
                         "B   4.47213595499958  -4.47213595499958\n"
                         "\n"
                         "contributions (O - E)^2/E:\n"
                         "   Yes  No\n"
                         "A    5   5\n"
                         "B    5   5\n"
                         "\n"
                         "Pearson residuals:\n"
                         "                 Yes                 No\n"
                         "A  -2.23606797749979   2.23606797749979\n"
                         "B   2.23606797749979  -2.23606797749979\n"
                         "\n"
                         "row percentages:\n"
                         "   Yes  No\n"
                         "A   25  75\n"
                         "B   75  25\n"
                         "\n"
                         "column percentages:\n"
                         "   Yes  No\n"
                         "A   25  75\n"
                         "B   75  25\n")

    def test_goodness_of_fit_and_deep_p(self):
        out = run(["--test"], "5000 100 100  # far from equal\n")
        self.assertEqual(out.stdout.decode(),
                         "test: goodness of fit\n"
                         "method: Pearson's chi-square\n"
                         "statistic: 9234.61538461538\n"
                         "df: 2\n"
                         "p-value: 5.35485827892807E-2006\n"
                         "log10 p-value: -2005.27125201867\n"
                         "n: 5200\n")

    def test_json_keys(self):
        for args, table, test, method, correction in [
                ([], "1 2\n3 4\n", "independence", "pearson", True),
                (["--no-correction"], "1 2\n3 4\n", "independence", "pearson", False),
                (["--likelihood-ratio"], "1 2\n3 4\n", "independence", "likelihood-ratio", False),
                (["--fisher"], "1 2\n3 4\n", "independence", "fisher", False),
                (["--expected=1,2"], "10 20\n", "goodness-of-fit", "pearson", False)]:
            with self.subTest(args=args):
                report = json.loads(run(["--test", "--json"] + args, table).stdout)
                for key in ["test", "method", "correction", "statistic", "df", "p_value",
                            "log10_p_value", "n", "cramers_v", "warnings", "expected", "residuals"]:
                    self.assertIn(key, report)
                self.assertEqual((report["test"], report["method"], report["correction"]),
                                 (test, method, correction))
                self.assertEqual(report["cramers_v"] is None, test == "goodness-of-fit")
        report = json.loads(run(["--test", "--json"], '"","a ""b""","c"\n"x\\\\y",1,2\nz,3,4\n').stdout)
        self.assertEqual(report["column_labels"], ['a "b"', "c"])
        self.assertEqual(report["row_labels"], ["x\\\\y", "z"])
        report = json.loads(run(["--test", "--json"], "\xff 1 2\nb 3 4\n".encode("latin-1").decode("latin-1")).stdout)
        self.assertEqual(len(report["row_labels"]), 2)

    def test_fisher_where_one_margin_is_huge(self):
        # Recommended by the warning, and computed: the tables spread little however large n.
        out = run(["--test"], "3 1000000000000\n4 3\n")
        self.assertIn(b"--fisher gives Fisher's exact test", out.stdout)
        report = json.loads(run(["--test", "--json", "--fisher"], "3 1000000000000\n4 3\n").stdout, parse_float=D)
        # 2.939999999878872e-44: mpmath, the exact sum over the 8 tables at 50 digits
        self.assertLess(relative(report["p_value"], "2.939999999878872e-44"), D("1e-14"))

    def test_warnings(self):
        for table, args, warning in [
                ("1 10\n2 12\n", [], "the chi-square approximation may be inaccurate: 2 of 4 expected "
                                     "counts below 5; --fisher gives Fisher's exact test, --simulate a Monte Carlo p-value"),
                ("1 10 3\n2 12 30\n", [], "the chi-square approximation may be inaccurate: 2 of 6 "
                                          "expected counts below 5, 1 below 1; --fisher gives Fisher's exact test, "
                                          "--simulate a Monte Carlo p-value"),
                ("3 1 1 1 1\n", [], "the chi-square approximation may be inaccurate: 5 of 5 "
                                     "expected counts below 5; --simulate gives a Monte Carlo p-value"),
                ("10 10 10 10 4\n", [], None),  # 1 of 5 below 5 is 20 %: not more
                ("1 10\n2 12\n", ["--fisher"], None)]:
            with self.subTest(table=table, args=args):
                out = run(["--test"] + args, table)
                lines = [l for l in out.stdout.decode().splitlines() if l.startswith("warning: ")]
                self.assertEqual(lines, [] if warning is None else ["warning: " + warning])
                self.assertEqual(out.returncode, 0)


class BadTables(unittest.TestCase):
    def test_each_bad_table(self):
        for table, args, message in [
                ("1 2\n3 -4\n", [], "line 2, column 2: a negative count: '-4'"),
                ("a 1 2\nb 3 x\n", [], "line 2, column 3: not a number: 'x'"),
                ("1 2\n\n# note\n3\n", [], "line 4, column 2: ragged rows: 1 cell where line 1 has 2"),
                ("1 2 3\n3 4\n", [], "line 2, column 3: ragged rows: 2 cells where line 1 has 3"),
                ("1 2\n4 5 6\n", [], "line 2, column 3: ragged rows: 3 cells where line 1 has 2"),
                ("1\t\t2\n3\t4\t5\n", [], "line 1, column 2: an empty cell"),
                ("1 0 2\n3 0 4\n", [], "column 2: a column of zeros: its expected counts are 0"),
                ("x,y\na,1,2\nb,0,0\n", [], "line 3: a row of zeros: its expected counts are 0"),
                ("7\n", [], "line 1, column 1: a single cell: there is nothing to compare it with"),
                ("", [], "no counts: the table is empty"),
                ("# only a comment\n\n", [], "no counts: the table is empty"),
                ("0 0 0\n", [], "no observations: every count is 0"),
                ("Yes No\n", [], "line 1: a header without rows of counts"),
                ("a 1 2\n3 4 5\n", [], "line 1, column 1: not a number: 'a'"),
                ('"a,1\n', [], "line 1, column 1: a quotation mark that is not closed"),
                ("5 6 7\n", ["--expected", "1,2"], "2 expected proportions for 3 categories"),
                ("5 6 7\n", ["--expected", "1,-2,3"], "--expected: expected proportion 2: negative: '-2'"),
                ("5 6 7\n", ["--expected", "1,0,3"], "expected proportion 2: 0 gives an expected count of 0"),
                ("5 6 7\n", ["--expected", "1,x,3"], "--expected: expected proportion 2: not a number: 'x'"),
                ("1 2\n3 4\n", ["--expected", "1,2"], "expected proportions are for a table of one row or one column"),
                ("1 2 3\n", ["--fisher"], "Fisher's exact test is for a table of at least 2 rows and 2 columns"),
                ("1 2 3\n3 4 5\n", ["--fisher", "--alternative", "less"],
                 "a one-sided alternative is for Fisher's test of a 2x2 table"),
                ("1 2 3\n3 4 5.5\n", ["--fisher"], "line 2, column 3: Fisher's exact test needs whole counts, not 5.5"),
                ("1 2.5\n3 4\n", ["--fisher"], "line 1, column 2: Fisher's exact test needs whole counts, not 2.5"),
                ("5000000000000 5000000000000\n5000000000000 5000000000000\n", ["--fisher"],
                 "Fisher's exact test would take too long: the tables with these margins spread too far (a standard deviation above 250000, or more than 2^62 observations); --simulate gives a Monte Carlo p-value"),
                ("22500008000500000000000 2500008000000\n2500000000 2500000000\n", ["--fisher"],
                 "Fisher's exact test would take too long: the tables with these margins spread too far (a standard deviation above 250000, or more than 2^62 observations); --simulate gives a Monte Carlo p-value"),
                ("Title\n1 2\n3 4\n", [], "line 1: the header has 1 cell for 2 columns of counts"),
                ("1e4932 1e4932\n1 1\n", [], "the counts add up beyond the extended range"),
                ("1e5000 1\n1 1\n", [], "line 1, column 1: beyond the extended range: '1e5000'"),
                ("1e99999 1\n1 1\n", [], "line 1, column 1: beyond the extended range: '1e99999'"),
                # a missing value, numbers cut short: no counts
                (".,2\n3,4\n", [], "line 1, column 1: not a number: '.'"),
                ("1,+.\n3,4\n", [], "line 1, column 2: not a number: '+.'"),
                ("1 2\n1e 4\n", [], "line 2, column 1: not a number: '1e'"),
                ("1 2\n3 1E-\n", [], "line 2, column 2: not a number: '1E-'"),
                ("a,b\n", [], "line 1: a header without rows of counts"),
                ("1\x00,\x002\x00\n\x00", [], "line 1: a NUL byte: this is not text, or UTF-16 without its "
                 "byte order mark (save the table as UTF-8)")]:
            with self.subTest(table=table, args=args):
                out = run(["--test"] + args, table)
                self.assertEqual((out.returncode, out.stdout), (1, b""))
                self.assertEqual(out.stderr.decode(), "chi2calc-cli: " + message + "\n")

    def test_file_names_the_file(self):
        with tempfile.NamedTemporaryFile("w", suffix=".csv") as f:
            f.write("a,b\n1,2\n3,-1\n")
            f.flush()
            out = run(["--test", f.name])
            self.assertEqual(out.returncode, 1)
            self.assertEqual(out.stderr.decode(), f"chi2calc-cli: {f.name}: line 3, column 2: a negative count: '-1'\n")


class Readings(unittest.TestCase):
    def test_utf16_and_minus_zero(self):
        table = "Group,Yes,No\nA,-0,5\nB,4,0\n"
        want = run(["--test", "--json"], table)
        for encoded in (b"\xff\xfe" + table.encode("utf-16-le"), b"\xfe\xff" + table.encode("utf-16-be")):
            with tempfile.NamedTemporaryFile(suffix=".csv") as f:
                f.write(encoded)
                f.flush()
                out = run(["--test", "--json", f.name])
            self.assertEqual((out.returncode, out.stdout), (0, want.stdout), out.stderr)
        self.assertEqual(json.loads(want.stdout)["n"], 9)

    def test_typo_in_a_header_is_warned_about(self):
        out = run(["--test"], "1O\n10\n20\n30\n")
        self.assertEqual(out.returncode, 0)
        self.assertIn("n: 60\n", out.stdout.decode())
        self.assertEqual(out.stderr.decode(), "chi2calc-cli: warning: line 1 read as a header, as '1O' is "
                         "not a number; --no-header reads it as counts\n")
        out = run(["--test", "--no-header"], "1O\n10\n20\n30\n")
        self.assertEqual((out.returncode, out.stderr.decode()),
                         (1, "chi2calc-cli: line 1, column 1: not a number: '1O'\n"))
        # and a header of numbers taken as one when asked
        out = run(["--test", "--json", "--header"], "2019 2020\n10 20\n30 40\n")
        self.assertEqual(json.loads(out.stdout)["column_labels"], ["2019", "2020"])
        self.assertEqual(out.stderr, b"")
        for bad in (["--delimiter", "x"], ["--delimiter"], ["--header", "--lower"]):
            self.assertEqual(run(["--test"] + bad, "1 2\n").returncode, 64, bad)


def exact(text):
    """A count's text as the exact rational it stands for."""
    return fractions.Fraction(D(text))


def count_text(k, e):
    """k·2^e written out exactly in decimal (the reader rounds it to itself)."""
    value = fractions.Fraction(k) * fractions.Fraction(2) ** e
    with decimal.localcontext() as ctx:
        ctx.prec = 6000
        return format(D(value.numerator) / D(value.denominator), "f") if e < 0 else str(value.numerator)


class HugeCounts(unittest.TestCase):
    """Statistics of tables whose counts reach the ends of the extended range, checked against
    the exact rational values (residuals squared, to stay rational)."""

    def check(self, rows, args=()):
        table = "\n".join(" ".join(r) for r in rows) + "\n"
        out = run(["--test", "--json", "--no-correction"] + list(args), table)
        self.assertEqual(out.returncode, 0, out.stderr)
        got = json.loads(out.stdout, parse_float=D, parse_int=D)
        o = [[exact(c) for c in r] for r in rows]
        n = sum(map(sum, o))
        r_sums = [sum(r) for r in o]
        c_sums = [sum(c) for c in zip(*o)]
        x2 = fractions.Fraction(0)
        for i, row in enumerate(o):
            for j, count in enumerate(row):
                e = r_sums[i] * c_sums[j] / n
                x2 += (count - e) ** 2 / e
                v = e * (1 - r_sums[i] / n) * (1 - c_sums[j] / n)
                for key, want in (("expected", e), ("residuals", (count - e) ** 2 / v)):
                    value = got[key][i][j]
                    if key == "residuals":
                        self.assertEqual(value < 0, count < e, (i, j))
                        value = value * value
                    self.assertLessEqual(relative(value, D(want.numerator) / D(want.denominator)), D("4e-15"),
                                         (key, i, j, value))
        if x2 == 0:
            self.assertEqual(got["statistic"], 0)
        else:
            self.assertLessEqual(relative(got["statistic"], D(x2.numerator) / D(x2.denominator)), D("2e-15"))
        self.assertIsNotNone(got["log10_p_value"])
        return got

    def test_uniform_and_near_uniform_tables(self):
        # Uniform tables have a statistic of exactly 0 at any size, within and near the range.
        for cell, size in (("1e380", 100), ("1e3000", 3), ("1e4930", 3)):
            out = run(["--test", "--json"], ("\t".join([cell] * size) + "\n") * size)
            self.assertEqual(json.loads(out.stdout)["statistic"], 0, (cell, size, out.stderr))
        self.check([["1e30", "1"], ["1", "1"]])
        got = self.check([[count_text(1, 16382), "1"], ["1", "1"]])
        self.assertEqual(got["p_value"], 0)
        self.assertLess(got["log10_p_value"], D("-1e4900"))
        self.check([[count_text(3, 12000), count_text(3, 12000) + "1"], [count_text(3, 12000), count_text(3, 12000)]])

    def test_random_tables_across_the_range(self):
        rng = random.Random(26)
        for _ in range(12):
            rows, columns = rng.randint(2, 5), rng.randint(2, 5)
            top = rng.choice([60, 300, 16000])
            cells = [[count_text(rng.randint(1, 2 ** 63), rng.randint(-200, top)) for _ in range(columns)]
                     for _ in range(rows)]
            with self.subTest(top=top, shape=(rows, columns)):
                self.check(cells)
        # Goodness of fit with proportions, one count near the top of the range.
        out = run(["--test", "--json", "--expected", "1,2,3"], f"{count_text(5, 16370)} 3 {count_text(7, 100)}\n")
        got = json.loads(out.stdout, parse_float=D, parse_int=D)
        o = [fractions.Fraction(5) * 2 ** 16370, fractions.Fraction(3), fractions.Fraction(7) * 2 ** 100]
        n = sum(o)
        x2 = sum((c - n * p) ** 2 / (n * p) for c, p in zip(o, [fractions.Fraction(k, 6) for k in (1, 2, 3)]))
        self.assertLessEqual(relative(got["statistic"], D(x2.numerator) / D(x2.denominator)), D("2e-15"))
        self.assertLess(got["log10_p_value"], D("-1e4900"))


class Streams(unittest.TestCase):
    def test_file_and_standard_input_agree(self):
        table = "Group,Yes,No\nA,12,5\nB,7,9\n"
        with tempfile.NamedTemporaryFile("w", suffix=".csv") as f:
            f.write(table)
            f.flush()
            from_file = run(["--fisher", "--test", f.name])
            with open(f.name, "rb") as stdin:
                from_stdin = run(["--test", "--fisher"], stdin=stdin)
            from_dash = run(["--test", "--fisher", "--", "-"], table)
        self.assertEqual(from_file.returncode, 0)
        self.assertIn(b"p-value: 0.166320065773565\n", from_file.stdout)
        self.assertEqual(from_file.stdout, from_stdin.stdout)
        self.assertEqual(from_file.stdout, from_dash.stdout)

    def test_usage_errors(self):
        for args, message in [
                (["--test", "a", "b"], "--test takes one FILE at most"),
                (["--test", "--upper"], "--test takes only the test options (see --help)"),
                (["--test", "--batch"], "--test takes only the test options (see --help)"),
                (["--fisher", "1", "2"], "the test options go with --test (see --help)"),
                (["--test", "--fisher", "--likelihood-ratio"], "choose one of --likelihood-ratio and --fisher"),
                (["--test", "--fisher", "--expected=1,2"], "--fisher takes no --expected"),
                (["--test", "--expected"], "--expected takes a list of proportions")]:
            with self.subTest(args=args):
                out = run(args, "1 2\n3 4\n")
                self.assertEqual(out.returncode, 64)
                self.assertTrue(out.stderr.decode().startswith("chi2calc-cli: " + message + "\n"), out.stderr)

    def test_read_and_write_errors(self):
        out = run(["--test", "/nonexistent/table.csv"])
        self.assertEqual((out.returncode, out.stderr.decode()),
                         (74, "chi2calc-cli: /nonexistent/table.csv: No such file or directory\n"))
        out = run(["--test", "/"])
        self.assertEqual((out.returncode, out.stderr.decode()), (74, "chi2calc-cli: /: Is a directory\n"))
        with open("/dev/full", "w") as full:
            out = subprocess.run([CLI, "--test"], input=b"1 2\n3 4\n", stdout=full, stderr=subprocess.PIPE)
        self.assertEqual(out.returncode, 74)
        self.assertIn(b"write error: No space left on device", out.stderr)

    def test_ctrl_c_while_the_table_is_coming(self):
        child = subprocess.Popen([CLI, "--test"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        child.stdin.write(b"1 2\n")
        child.stdin.flush()
        time.sleep(0.3)
        started = time.monotonic()
        child.send_signal(signal.SIGINT)
        self.assertEqual(child.wait(timeout=5), -signal.SIGINT)
        self.assertLess(time.monotonic() - started, 1)
        self.assertEqual(child.stdout.read(), b"")
        child.stdin.close()


class DecimalComma(unittest.TestCase):
    def test_comma_locale(self):
        env = dict(os.environ)
        with tempfile.TemporaryDirectory() as locales:
            made = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8",
                                   os.path.join(locales, "de_DE.UTF-8")], capture_output=True)
            if made.returncode not in (0, 1) or not os.path.isdir(os.path.join(locales, "de_DE.UTF-8")):
                self.skipTest("no German locale can be compiled here")
            env.update(LOCPATH=locales, LC_ALL="de_DE.UTF-8")
            # commas are decimal separators there: cells split by semicolons, tabs and blanks
            out = run(["--test", "--expected", "1;2,5"], "Seite;Anzahl\nA;10,5\nB;20\n", env=env)
            self.assertEqual(out.returncode, 0, out.stderr)
            self.assertIn("n: 30,5\n", out.stdout.decode())
            self.assertEqual(json.loads(run(["--test", "--json", "--expected", "1 2,5"],
                                            "10,5 20\n", env=env).stdout)["n"], 30.5)
            out = run(["--test"], "1,5,2\n", env=env)
            self.assertEqual(out.stderr.decode(), "chi2calc-cli: line 1, column 1: not a number: '1,5,2'\n")
            # A comma CSV read there as one column of decimals says so, and --delimiter , reads
            # it as the CSV it is.
            out = run(["--test", "--json"], "10,20\n30,40\n50,60\n", env=env)
            self.assertEqual((out.returncode, json.loads(out.stdout)["n"]), (0, 91.2))
            self.assertEqual(out.stderr.decode(), "chi2calc-cli: warning: line 1: '10,20' read as one number, "
                             "the comma being the decimal separator; --delimiter , reads commas as separators "
                             "between cells\n")
            out = run(["--test", "--json", "--delimiter", ","], "10,20\n30,40\n50,60\n", env=env)
            self.assertEqual((json.loads(out.stdout)["df"], out.stderr), (2, b""))
            # A subnormal operand echoed with one comma, not the locale's printf point and ours
            out = run(["--density", "1e-4940", "1"], env=env)
            self.assertEqual(out.stdout.decode(), "     f(9,99999999996053E-4941) = 3,9894228040222E2469\n")


if __name__ == "__main__":
    CLI, REFERENCE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=1)
