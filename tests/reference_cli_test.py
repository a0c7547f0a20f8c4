#!/usr/bin/env python3
"""chi2calc-cli's modes against the reference values (tests/data/chisquare_reference.tsv, from
mpmath at 45 digits), through real pipes: every reference point of a mode goes into one
--batch run, and each printed number is compared with the reference rounded to 15 significant
digits. Every one must match exactly (printed numbers are rounded once, from the closed form's
pair); also for --log10. Probabilities below the extended range print as 0 and are compared by --log10 only.

    reference_cli_test.py CHI2CALC_CLI REFERENCE_TSV
"""
import decimal
import subprocess
import sys
from collections import defaultdict

decimal.getcontext().prec = 60
ROUND15 = decimal.Context(prec=15, rounding=decimal.ROUND_HALF_EVEN)

FLAGS = {
    "lower": ["--lower"], "upper": ["--upper"], "density": ["--density"],
    "between": ["--between"], "quantile": ["--quantile"],
    "quantile-upper": ["--quantile", "--upper"],
    "quantile-log10": ["--quantile", "--log10"],
    "quantile-upper-log10": ["--quantile", "--upper", "--log10"],
}
SMALLEST = decimal.Decimal("3.4e-4932")  # the smallest normal extended number


def units_apart(printed, reference):
    """How many units of the 15th significant digit the printed number is from the reference
    rounded to 15 digits."""
    want = ROUND15.plus(decimal.Decimal(reference))
    try:
        got = decimal.Decimal(printed)
    except decimal.InvalidOperation:
        return 10**9
    if got == want:
        return 0
    unit = decimal.Decimal(1).scaleb(want.adjusted() - 14)
    return int(abs(got - want) / unit + decimal.Decimal("0.5"))


def main():
    cli, path = sys.argv[1:3]
    rows = defaultdict(list)
    for line in open(path, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        mode, a, b, c, value, log10 = line.rstrip("\n").split("\t")
        rows[mode].append(([a, b] if c == "-" else [a, b, c], value, log10))
    failures = 0
    for mode, cases in sorted(rows.items()):
        logs = [False] if mode.startswith("quantile") else [False, True]
        for log in logs:
            flags = FLAGS[mode] + (["--log10"] if log else [])
            lines = "".join(" ".join(ops) + "\n" for ops, _, _ in cases)
            run = subprocess.run([cli, "--batch", *flags], input=lines.encode(),
                                 capture_output=True, env={"LC_ALL": "C"})
            out = run.stdout.decode().splitlines()
            if run.returncode != 0 or len(out) != len(cases):
                print(f"FAIL {mode}{' --log10' if log else ''}: status {run.returncode}, "
                      f"{len(out)} lines for {len(cases)}\n{run.stderr.decode()[:500]}")
                failures += 1
                continue
            exact = off_one = 0
            worse = []
            for (ops, value, log10), printed in zip(cases, out):
                reference = log10 if log else value
                if not log and not mode.startswith("quantile") and \
                        abs(decimal.Decimal(value)) < SMALLEST:
                    continue  # below the extended range: printed as 0, checked by --log10
                units = units_apart(printed.rsplit(" = ", 1)[1], reference)
                if units == 0:
                    exact += 1
                elif units == 1:
                    off_one += 1
                else:
                    worse.append(f"{' '.join(ops)}: {printed.strip()} (reference {reference})")
            total = exact + off_one + len(worse)
            name = mode + (" --log10" if log else "")
            print(f"{name:28} {total:5} points: {exact:5} correctly rounded, {off_one:3} one unit "
                  f"off, {len(worse)} worse")
            if exact < 0.995 * total or worse or off_one:
                failures += 1
                for w in worse[:10]:
                    print("  FAIL", w)
    print("0 failed" if not failures else f"{failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
