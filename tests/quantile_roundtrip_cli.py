#!/usr/bin/env python3
"""Every quantile of a log10 probability, read back through its tail: for L = -10^k,
k = -4949 ... 4932, and df from 10^-3 to 2^31 - 1, `--quantile [--upper] --log10 --batch`
either prints an x whose log10 tail (`--lower`/`--upper --log10 --batch`) is L within the
error that printing x and the tail to 15 digits allows, or refuses with status 2 saying that
the answer lies beyond the extended range, which the tail at that end of the range confirms.

The bound at x: |dL/dx| (from the tail at a neighbour of x) times the larger of half a unit in
x's 15th digit and the spacing of the subnormal numbers, plus the larger of half a unit in the
15th digit of the tail read back and that spacing (the tail is an extended number too); twice
that, for the slope taken from one side. No reference is needed: the
tail is the oracle, and its own accuracy is tested against mpmath elsewhere.

    quantile_roundtrip_cli.py CHI2CALC_CLI
"""
import decimal
import subprocess
import sys
from decimal import Decimal

decimal.getcontext().prec = 50

DFS = ["0.001", "0.1", "1", "2", "7", "100", "10000", "1000000", "100000000", "2147483647"]
EXPONENTS = range(-4949, 4933)
SMALLEST = Decimal("3.6451995318824746025e-4951")  # the smallest subnormal extended number
LARGEST = Decimal("1.18973149535723176502e4932")
BELOW = "the answer lies below the smallest extended number, 3.6E-4951."
ABOVE = "the answer lies above the largest extended number, 1.19E+4932."


def batch(cli, options, lines):
    out = subprocess.run([cli] + options + ["--batch"], input="".join(lines), capture_output=True,
                         text=True, timeout=900)
    got = out.stdout.splitlines()
    if len(got) != len(lines):
        sys.exit(f"{options}: {len(got)} lines for {len(lines)}, status {out.returncode}: {out.stderr[:300]}")
    return got


def value(line):
    """The number after ' = ' of an answer line, or None for a refusal or error line."""
    return Decimal(line.split(" = ")[1]) if " = " in line else None


def main():
    cli = sys.argv[1]
    cases = [(f"-1e{k}", df) for df in DFS for k in EXPONENTS]
    failures = []
    checked = refused = 0
    for upper in (False, True):
        side = ["--upper"] if upper else ["--lower"]
        answers = batch(cli, ["--quantile", "--log10"] + (["--upper"] if upper else []),
                        [f"{l} {df}\n" for l, df in cases])
        # The tail at each end of the range, for the refusals.
        ends = batch(cli, side + ["--log10"],
                     [f"{x} {df}\n" for df in DFS for x in (2 * SMALLEST, LARGEST)])
        end_tail = {(df, i): value(ends[2 * j + i]) for j, df in enumerate(DFS) for i in (0, 1)}
        # x, and a neighbour for the slope (below x where x + d would leave the range).
        points, reads = [], []
        for (l, df), line in zip(cases, answers):
            x = value(line)
            if x is None:
                refused += 1
                below = line == BELOW
                if line not in (BELOW, ABOVE):
                    failures.append(f"{side} {l} {df}: {line}")
                    continue
                # Below the range: the tail at the smallest numbers is already on the far side
                # of L; above: so is the tail at the largest. Lower tails rise, upper ones fall.
                tail = end_tail[(df, 0 if below else 1)]
                beyond = tail > Decimal(l) if below != upper else tail < Decimal(l)
                slack = abs(tail) * Decimal("1e-14")
                if not (beyond or abs(tail - Decimal(l)) <= slack):
                    failures.append(f"{side} {l} {df}: {line}, but the tail at that end is {tail}")
                continue
            if not x > 0:
                failures.append(f"{side} {l} {df}: x = {x}")
                continue
            d = max(x * Decimal("1e-9"), 4 * SMALLEST)
            neighbour = x - d if x + d > LARGEST else x + d
            points.append((l, df, x, neighbour))
            reads += [f"{x} {df}\n", f"{neighbour} {df}\n"]
        tails = batch(cli, side + ["--log10"], reads)
        for i, (l, df, x, neighbour) in enumerate(points):
            at_x, at_neighbour = value(tails[2 * i]), value(tails[2 * i + 1])
            if at_x is None or at_neighbour is None:
                failures.append(f"{side} {l} {df}: x = {x}, tail: {tails[2 * i]} / {tails[2 * i + 1]}")
                continue
            slope = abs(at_neighbour - at_x) / abs(neighbour - x)
            # The tail read back is an extended number too: among the subnormal ones, its spacing.
            bound = 2 * (slope * max(x * Decimal("5e-15"), SMALLEST) + max(abs(at_x) * Decimal("5e-15"), SMALLEST))
            checked += 1
            if abs(at_x - Decimal(l)) > bound:
                failures.append(f"{side} {l} {df}: x = {x}, log10 tail {at_x}, off by "
                                f"{abs(at_x - Decimal(l)):.3e} > {bound:.3e}")
    for failure in failures[:40]:
        print("FAIL", failure)
    print(f"{checked} answers read back, {refused} refusals checked, {len(failures)} failed")
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
