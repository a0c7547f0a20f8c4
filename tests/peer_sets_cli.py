#!/usr/bin/env python3
"""The sets measured beside the peers (tests/data/peer_sets.tsv, 10^5 points from mpmath, made
by scripts/make_peer_sets.py) through the command line as a pipeline uses it: each set in one
`--batch --bare` run, every printed number equal to the reference rounded to 15 significant
digits (the checked fast path, and the closed form where its bound does not decide). A
reference within 10^-7 of a unit of a rounding midpoint cannot tell its rounding from 26 digits
and is left out (counted).

    peer_sets_cli.py CHI2CALC_CLI PEER_SETS_TSV
"""
import decimal
import subprocess
import sys
from collections import defaultdict

decimal.getcontext().prec = 60
ROUND15 = decimal.Context(prec=15, rounding=decimal.ROUND_HALF_EVEN)
FLAGS = {"upper": ["--upper"], "quantile-upper": ["--quantile", "--upper"]}


def near_midpoint(reference):
    v = decimal.Decimal(reference)
    unit = decimal.Decimal(1).scaleb(v.adjusted() - 14)
    beyond = (v / unit) % 1
    return abs(beyond - decimal.Decimal("0.5")) < decimal.Decimal("1e-7")


def main():
    cli, path = sys.argv[1:3]
    sets = defaultdict(list)
    for line in open(path, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        name, operand, df, value = line.rstrip("\n").split("\t")
        sets[name].append((operand, df, value))
    failures = 0
    for name, rows in sorted(sets.items()):
        mode = name.rsplit("-", 1)[0]
        run = subprocess.run([cli, "--batch", "--bare", *FLAGS[mode]],
                             input="".join(f"{o} {d}\n" for o, d, _ in rows).encode(),
                             capture_output=True, env={"LC_ALL": "C"})
        out = run.stdout.decode().splitlines()
        if run.returncode != 0 or len(out) != len(rows):
            print(f"FAIL {name}: status {run.returncode}, {len(out)} lines for {len(rows)}")
            failures += 1
            continue
        wrong = left_out = 0
        for (operand, df, value), printed in zip(rows, out):
            if near_midpoint(value):
                left_out += 1
                continue
            if decimal.Decimal(printed) != ROUND15.plus(decimal.Decimal(value)):
                wrong += 1
                if wrong <= 5:
                    print(f"  {name} {operand} {df}: printed {printed}, reference {value}")
        print(f"{name:26} {len(rows):6} points: {len(rows) - wrong - left_out} correctly rounded, "
              f"{wrong} not, {left_out} too near a midpoint to tell")
        failures += wrong
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
