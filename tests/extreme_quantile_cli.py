#!/usr/bin/env python3
"""Quantiles at the ends of the extended range through the command line, against
tests/data/extreme_quantiles.tsv (mpmath; scripts/make_extreme_quantiles.py): inputs that once
hung, printed x = 0 or said "Floating point overflow". Each prints its x to 15 significant
digits, at most one unit of the last from the reference, or, where the answer lies below the
extended range, says so with status 2.

    extreme_quantile_cli.py CHI2CALC_CLI REFERENCE_TSV
"""
import decimal
import subprocess
import sys

decimal.getcontext().prec = 60


def main():
    cli, reference = sys.argv[1], sys.argv[2]
    passed = failed = 0
    for line in open(reference, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        args, want = line.rstrip("\n").split("\t")
        out = subprocess.run([cli] + args.split(), capture_output=True, text=True, timeout=30)
        if want == "below":
            ok = (out.returncode, out.stdout, out.stderr) == (
                2, "", "chi2calc-cli: the answer lies below the smallest extended number, 3.6E-4951.\n")
        else:
            got = out.stdout.strip().removeprefix("x = ")
            ok = out.returncode == 0 and out.stdout.startswith("     x = ")
            if ok:
                exact = decimal.Decimal(want)
                unit = decimal.Decimal(1).scaleb(exact.adjusted() - 14)  # of the 15th digit
                ok = abs(decimal.Decimal(got) - exact) <= unit
        if ok:
            passed += 1
        else:
            failed += 1
            print(f"FAIL {args}: status {out.returncode}, [{out.stdout.strip()}] [{out.stderr.strip()}], want {want}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
