#!/usr/bin/env python3
"""chi2calc-cli's noncentral distribution, power and intervals through real pipes.

- Every point of tests/data/noncentral_reference.tsv (mpmath) through --batch with --ncp -
  (the noncentrality each line's last field): both tails and the density printed to 15
  digits, correctly rounded on at least 99.5 % of them and never a unit more off, their --log10
  where they lie beyond the extended range; the quantiles of the file's tails likewise.
- Every point of tests/data/noncentral_far_reference.tsv (mpmath; x up to 10^40, where the
  Poisson mixture would take millions of terms or more): the upper tail's and the density's
  --log10 within a unit of 15 digits, and the upper quantile of that tail's log10 back at x.
- Refusals of a noncentrality (negative, beyond the range, no number) with exit 1 and the
  reason; options that do not go together with exit 64.
- --power, --variance-ci and --poisson-ci: their text and JSON, refusals, a table file and
  standard input, a full disk.

    noncentral_cli.py CHI2CALC_CLI REFERENCE_TSV FAR_REFERENCE_TSV
"""
import decimal
import json
import os
import subprocess
import sys
import tempfile

decimal.getcontext().prec = 80
ROUND15 = decimal.Context(prec=15, rounding=decimal.ROUND_HALF_EVEN)
BELOW = decimal.Decimal("3.4e-4932")  # the smallest normal extended number
ENV = {"LC_ALL": "C"}
failures = 0


def fail(what):
    global failures
    failures += 1
    print("FAIL", what)


def units_apart(printed, reference):
    want = ROUND15.plus(decimal.Decimal(reference))
    try:
        got = decimal.Decimal(printed)
    except decimal.InvalidOperation:
        return 10**9
    if want == 0:
        return 0 if got == 0 else 10**9
    if got == want:
        return 0
    unit = decimal.Decimal(1).scaleb(want.adjusted() - 14)
    return int(abs(got - want) / unit + decimal.Decimal("0.5"))


def log10_text(reference):
    return format(decimal.Decimal(reference).log10(), ".30e")


def run(args, stdin=""):
    return subprocess.run(args, input=stdin.encode(), capture_output=True, env=ENV)


def batch(cli, flags, lines):
    r = run([cli, "--batch", "--bare", "--ncp", "-", *flags], "".join(l + "\n" for l in lines))
    out = r.stdout.decode().splitlines()
    if len(out) != len(lines):
        fail(f"{' '.join(flags)}: {len(out)} lines for {len(lines)}, status {r.returncode}: "
             f"{r.stderr.decode()[:300]}")
        return [""] * len(lines)
    return out


def reference(cli, path):
    points = []
    for line in open(path, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        df, ncp, x, lower, upper, density, quantile_of = line.rstrip("\n").split("\t")
        points.append((df, ncp, x, lower, upper, density, quantile_of))
    if len(points) < 400:
        fail(f"only {len(points)} reference points")
    exact = total = 0
    for name, column, flags in (("lower", 3, ["--lower"]), ("upper", 4, ["--upper"]),
                                ("density", 5, ["--density"])):
        inside = [p for p in points if decimal.Decimal(p[column]) >= BELOW]
        beyond = [p for p in points if decimal.Decimal(p[column]) < BELOW]
        for cases, log in ((inside, False), (beyond, True)):
            if not cases:
                continue
            out = batch(cli, flags + (["--log10"] if log else []),
                        [f"{p[2]} {p[0]} {p[1]}" for p in cases])
            for p, printed in zip(cases, out):
                want = log10_text(p[column]) if log else p[column]
                units = units_apart(printed, want)
                total += 1
                exact += units == 0
                if units > 1:
                    fail(f"{name}{' log10' if log else ''} df {p[0]} ncp {p[1]} x {p[2][:30]}: "
                         f"{printed}, want {ROUND15.plus(decimal.Decimal(want))}")
    quantiles = [p for p in points if p[6] not in ("-", "")]
    for side in ("lower", "upper"):
        cases = [p for p in quantiles if p[6].startswith(side + ":")]
        if not cases:
            continue
        flags = ["--quantile"] + (["--upper"] if side == "upper" else [])
        out = batch(cli, flags, [f"{p[6].split(':')[1]} {p[0]} {p[1]}" for p in cases])
        for p, printed in zip(cases, out):
            units = units_apart(printed, p[2])
            total += 1
            exact += units == 0
            if units > 1:
                fail(f"quantile {p[6]} df {p[0]} ncp {p[1]}: {printed}, want "
                     f"{ROUND15.plus(decimal.Decimal(p[2]))}")
    if exact < total * 0.995:
        fail(f"only {exact} of {total} printed values correctly rounded")
    print(f"{total} values through --batch, {exact} correctly rounded")


def far(cli, path):
    points = [line.rstrip("\n").split("\t") for line in open(path, encoding="utf-8")
              if not line.startswith("#") and line.strip()]
    if not points:
        fail("no far reference points")
    ln10 = decimal.Decimal(10).ln()
    for name, column, flags in (("upper", 3, ["--upper"]), ("density", 4, ["--density"])):
        out = batch(cli, flags + ["--log10"], [f"{p[2]} {p[0]} {p[1]}" for p in points])
        for p, printed in zip(points, out):
            want = decimal.Decimal(p[column]) / ln10
            if units_apart(printed, want) > 1:
                fail(f"far {name} log10 df {p[0]} ncp {p[1]} x {p[2]}: {printed}, want "
                     f"{ROUND15.plus(want)}")
    for p in points:
        log10 = format(decimal.Decimal(p[3]) / ln10, ".25e")
        r = run([cli, "--quantile", "--upper", "--log10", "--bare", "--ncp", p[1], "--", log10,
                 p[0]])
        printed = r.stdout.decode().strip()
        if r.returncode != 0 or units_apart(printed, p[2]) > 1:
            fail(f"far quantile of log10 {log10} df {p[0]} ncp {p[1]}: {printed} (status "
                 f"{r.returncode}: {r.stderr.decode()[:200]}), want {p[2]}")
    print(f"{len(points)} far points: their tails, densities and quantiles")


def refusals(cli):
    cases = [
        (["--upper", "--ncp", "-1", "3", "4"], 1, "ncp must be 0 or more"),
        (["--upper", "--ncp", "2e7", "3", "4"], 1, "ncp must be at most 10000000"),
        (["--upper", "--ncp", "abc", "3", "4"], 1, "ncp is not a number"),
        (["--ncp", "1", "3", "4"], 64, "--ncp needs a mode"),
        (["--upper", "--integrate", "--ncp", "1", "3", "4"], 64, "--integrate takes no --ncp"),
        (["--upper", "--ncp", "-", "3", "4", "1"], 64, "--ncp - goes with --batch"),
        (["--test", "--ncp", "1"], 64, "--test takes"),
        (["--power", "--upper", "--df", "4"], 64, "--power takes only its own options"),
        (["--power", "--df", "4", "--w", "0.3"], 1, "give two of w, n and the power"),
        (["--power", "--df", "4", "--w", "0.3", "--target", "0.01"], 1,
         "the power must be greater than alpha"),
        (["--power", "--df", "4", "--w", "0.3", "--n", "x"], 1, "n is not a number"),
        (["--power", "--df", "4", "--w", "0.3", "--n", "10", "--sigma0-squared", "2"], 64,
         "--power takes no --sigma0-squared"),
        (["--power", "--expected", "0.5,0.5", "--n", "10"], 1,
         "--expected and --alt-proportions go together"),
        (["--power", "--expected", "0.5,0.5", "--alt-proportions", "0.6,0.3,0.1", "--n", "10"], 1,
         "differ in number"),
        (["--variance-ci", "1", "2"], 1, "n must be a whole number from 2"),
        (["--variance-ci", "10"], 64, "--variance-ci takes two operands"),
        (["--poisson-ci", "1.5"], 1, "the count must be a whole number"),
        (["--poisson-ci", "3", "--alpha", "0.1"], 64, "--poisson-ci takes no --alpha"),
        (["--df", "4"], 64, "--df goes with --power"),
    ]
    for args, status, text in cases:
        r = run([cli, *args])
        err = r.stderr.decode()
        if r.returncode != status or text not in err or r.stdout:
            fail(f"{' '.join(args)}: status {r.returncode} (want {status}), stderr {err[:200]!r}")
    # A refused line of a batch: its own line says so, the others are answered, exit 1.
    r = run([cli, "--batch", "--upper", "--ncp", "-"], "3.84 1 1\n3.84 1 -2\n100 4 50\n")
    out = r.stdout.decode().splitlines()
    if (r.returncode != 1 or len(out) != 3 or "0.17017058484065" not in out[0]
            or "0.00296997073749378" not in out[2] or "line 2: ncp must be 0 or more"
            not in r.stderr.decode()):
        fail(f"batch with a refused noncentrality: {r.returncode} {out} {r.stderr.decode()!r}")
    # --ncp 0 is the central distribution, digit for digit
    central = run([cli, "--upper", "3.84", "1"]).stdout
    if run([cli, "--upper", "--ncp", "0", "3.84", "1"]).stdout != central:
        fail("--ncp 0 is not the central distribution")


def power(cli):
    r = run([cli, "--power", "--df", "4", "--w", "0.3", "--target", "0.8", "--json"])
    try:
        got = json.loads(r.stdout)
    except ValueError:
        got = {}
    keys = {"power", "n", "n_exact", "w", "lambda", "critical_value", "df", "alpha"}
    if r.returncode or set(got) != keys or got["n"] != 133 or \
            abs(got["n_exact"] - 132.614287085608) > 1e-12 or got["alpha"] != 0.05:
        fail(f"--power --json: {r.returncode} {r.stdout!r}")
    text = run([cli, "--power", "--df", "4", "--w", "0.3", "--target", "0.8"]).stdout.decode()
    for line in ("n: 133\n", "n exact: 132.614287085608\n", "critical value: 9.48772903678116\n",
                 "lambda: 11.97\n"):
        if line not in text:
            fail(f"--power text lacks {line!r}: {text!r}")
    # The effect from a table of cell probabilities, in a file and on standard input, as R's
    # ES.w2 (0.218217890235992 for this table) with df (2 - 1)(2 - 1).
    table = "0.1 0.4\n0.2 0.3\n"
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(table)
    try:
        for args, stdin in (([f.name], ""), (["-"], table)):
            r = run([cli, "--power", *args, "--n", "100", "--alpha", "0.01", "--json"], stdin)
            got = json.loads(r.stdout or b"{}")
            if r.returncode or got.get("df") != 1 or abs(got.get("w", 0) - 0.218217890235992) > 1e-14 \
                    or abs(got.get("power", 0) - 0.346920559909691) > 1e-13:
                fail(f"--power from a table ({args}): {r.returncode} {r.stdout!r} {r.stderr!r}")
        r = run([cli, "--power", f.name, "--df", "3", "--n", "100"])
        if r.returncode != 1 or "is not the 1 that the table give" not in r.stderr.decode():
            fail(f"--power with a df other than the table's: {r.returncode} {r.stderr!r}")
    finally:
        os.unlink(f.name)
    r = run([cli, "--power", "--expected", "1,1,1,1", "--alt-proportions", "0.375,0.2083333333333333,"
             "0.2083333333333333,0.2083333333333334", "--n", "100", "--json"])
    got = json.loads(r.stdout or b"{}")
    if r.returncode or got.get("df") != 3 or abs(got.get("power", 0) - 0.673983392432693) > 1e-12:
        fail(f"--power from proportions: {r.returncode} {r.stdout!r} {r.stderr!r}")
    r = run([cli, "--poisson-ci", "10"])
    if r.returncode or "95% CI: 4.79538869613243 to 18.3903560420178\n" not in r.stdout.decode():
        fail(f"--poisson-ci 10: {r.stdout!r}")
    r = run([cli, "--variance-ci", "10", "4", "--sigma0-squared", "2", "--json"])
    got = json.loads(r.stdout or b"{}")
    want = {"variance_conf_int": [1.8924690865737563, 13.331410154076609], "statistic": 18,
            "p_upper": 0.035173539466984795, "p_two_sided": 0.07034707893396959}
    for key, value in want.items():
        v = got.get(key)
        if isinstance(value, list):
            ok = isinstance(v, list) and all(abs(a - b) <= 1e-13 * b for a, b in zip(v, value))
        else:
            ok = v is not None and abs(v - value) <= 1e-13 * value
        if not ok:
            fail(f"--variance-ci {key}: {v}, want {value}")
    # A full disk is an error, never a silent loss.
    with open("/dev/full", "w") as full:
        r = subprocess.run([cli, "--power", "--df", "4", "--w", "0.3", "--n", "100"], stdout=full,
                           stderr=subprocess.PIPE, env=ENV)
    if r.returncode != 74 or b"No space left" not in r.stderr:
        fail(f"--power to a full disk: {r.returncode} {r.stderr!r}")


def main():
    cli, path, far_path = sys.argv[1:4]
    reference(cli, path)
    far(cli, far_path)
    refusals(cli)
    power(cli)
    print("ok" if not failures else f"{failures} failures")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
