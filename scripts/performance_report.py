#!/usr/bin/env python3
"""Turns a run of the benchmark (Google Benchmark's JSON) and of bench/cli_throughput.sh into
docs/performance.md on standard output.

    python3 scripts/performance_report.py BENCH.json THROUGHPUT.txt MACHINE BUILD_TYPE
"""
import json
import re
import sys


def to_ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale


def fmt_time(ms):
    if ms < 1:
        return f"{ms * 1000:.3g} µs"
    if ms < 1000:
        return f"{ms:.3g} ms"
    return f"{ms / 1000:.3g} s"


def base(name):
    """The benchmark's own name, without Google Benchmark's suffixes."""
    return re.sub(r"(/iterations:\d+)?(/real_time)?$", "", name)


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def main():
    bench_path, throughput_path, machine, build_type = sys.argv[1:5]
    data = json.load(open(bench_path))
    runs = {base(b["name"]): b for b in data["benchmarks"] if b.get("run_type") == "iteration"}
    out = []
    say = out.append

    say("# Performance")
    say("")
    say("Written by `bash scripts/performance-report.sh` from one run of the benchmark program "
        "`build/bin/chi2bench` (`bench/bench_chisquare.cpp`) and of `bench/cli_throughput.sh`; "
        "not edited by hand. Times are wall-clock, the mean over the benchmark's iterations, "
        "on a quiet machine.")
    say("")
    say(f"Machine: {machine}. Run: {data['context']['date']}, {build_type} build.")
    say("")

    # ---- the calculator's own lower tail, every call made ------------------------------------
    say("## The calculator: cost per integrand call")
    say("")
    say("`ChiSquareProb` in the plain order (every counted integrand call made, nine per rule "
        "application), on one thread. The cost per call is what the kernels decide.")
    say("")
    rows = []
    for name, b in runs.items():
        m = re.fullmatch(r"BM_ChiSquareProb/x(\w+?)_df(\d+)", name)
        if m:
            x = m.group(1).replace("_", ".")
            rows.append((x, m.group(2), f"{b['calls']:,.0f}", fmt_time(to_ms(b)),
                         f"{b['per_call'] * 1e9:.1f} ns"))
    say(table(["x", "df", "integrand calls", "time", "per call"], rows))
    say("")

    say("## All cores against one")
    say("")
    say("The same calculations in the plain order, the sequential order on one thread against "
        "the parallel order on every core (bit for bit the same result and counts).")
    say("")
    rows = []
    for name, b in runs.items():
        m = re.fullmatch(r"BM_ChiSquareProb/x(\w+?)_df(\d+)_threads1", name)
        if not m:
            continue
        other = runs.get(name.replace("_threads1", "_all_cores"))
        if other:
            one, all_ = to_ms(b), to_ms(other)
            rows.append((m.group(1).replace("_", "."), m.group(2), fmt_time(one),
                         fmt_time(all_), f"{one / all_:.2f}"))
    say(table(["x", "df", "one thread", "all cores", "speed-up"], rows))
    say("")

    # ---- every input at once ------------------------------------------------------------------
    say("## Every input answered at once")
    say("")
    say("`ChiSquareProb` as the window and the command line run it (skipping what changes "
        "nothing), for x from 10^3 to 10^18. Each cell: one thread / all cores. An error is an "
        "outcome too, timed the same: † marks \"Floating point overflow\".")
    say("")
    any_runs = {}
    xs, dfs = [], []
    for name, b in runs.items():
        m = re.fullmatch(r"AnyInput/x(\w+?)_df(\d+)_(threads1|all_cores)", name)
        if not m:
            continue
        x, df, threads = m.group(1), int(m.group(2)), m.group(3)
        if x not in xs:
            xs.append(x)
        if df not in dfs:
            dfs.append(df)
        any_runs[(x, df, threads)] = b
    names = {"2p22_minus_ulp": "2^22 − ulp"}
    xs.sort(key=lambda x: 2.0**22 if x == "2p22_minus_ulp" else float(x))
    rows = []
    worst = None
    for df in dfs:
        row = [str(df)]
        for x in xs:
            cell = []
            for threads in ("threads1", "all_cores"):
                b = any_runs.get((x, df, threads))
                if not b:
                    cell.append("–")
                    continue
                ms = to_ms(b)
                mark = "" if b.get("label", "result") == "result" else " †"
                cell.append(fmt_time(ms) + mark)
                if worst is None or ms > worst[0]:
                    worst = (ms, x, df, threads)
            row.append(" / ".join(cell))
        rows.append(row)
    say(table(["df \\ x"] + [names.get(x, x) for x in xs], rows))
    say("")
    if worst:
        ms, x, df, threads = worst
        where = "one thread" if threads == "threads1" else "all cores"
        say(f"Worst case: {fmt_time(ms)} (x = {names.get(x, x)}, df = {df}, {where}).")
        say("")

    # ---- tails and quantiles ------------------------------------------------------------------
    say("## Upper tails (p-values)")
    say("")
    say("`ChiSquareUpperTail` on every core, at x = the mean plus a number of standard "
        "deviations (at least 0.01).")
    say("")
    cols, grid = [], {}
    for name, b in runs.items():
        m = re.fullmatch(r"UpperTail/df(\d+)_mean([+-]?\d+)sd", name)
        if m:
            col = m.group(2)
            if col not in cols:
                cols.append(col)
            grid.setdefault(int(m.group(1)), {})[col] = fmt_time(to_ms(b))
    say(table(["df"] + [f"mean {c} sd" if c != "+0" else "mean" for c in cols],
              [[str(df)] + [grid[df].get(c, "–") for c in cols] for df in grid]))
    say("")

    say("## Quantiles (critical values)")
    say("")
    say("`ChiSquareQuantile` on every core. Each cell: the x with that lower tail / with that "
        "upper tail.")
    say("")
    cols, grid = [], {}
    for name, b in runs.items():
        m = re.fullmatch(r"Quantile/df(\d+)_P([^_]+)(_upper)?", name)
        if m:
            p = m.group(2)
            if p not in cols:
                cols.append(p)
            cell = grid.setdefault(int(m.group(1)), {}).setdefault(p, ["–", "–"])
            cell[1 if m.group(3) else 0] = fmt_time(to_ms(b))
    say(table(["df"] + [f"P = {p}" for p in cols],
              [[str(df)] + [" / ".join(grid[df].get(p, ["–", "–"])) for p in cols]
               for df in grid]))
    say("")

    say("## Large df")
    say("")
    say("Beyond df = 10^5 the work grows with the width of the distribution (pieces narrower "
        "than 1).")
    say("")
    grid = {}
    for name, b in runs.items():
        m = re.fullmatch(r"LargeDf/(UpperTail_mean|Quantile_P0\.05_upper)_df(\d+)", name)
        if m:
            grid.setdefault(int(m.group(2)), {})[m.group(1)] = fmt_time(to_ms(b))
    say(table(["df", "upper tail at the mean", "5 % critical value"],
              [[f"{df:,}", grid[df].get("UpperTail_mean", "–"),
                grid[df].get("Quantile_P0.05_upper", "–")] for df in sorted(grid)]))
    say("")

    # ---- the command line ---------------------------------------------------------------------
    say("## The command line in batch")
    say("")
    say("`bench/cli_throughput.sh`: lines per second through `chi2calc-cli --batch`, for "
        "trivial lines (3.84 with 1 df) and a mixed load (x from 0.01 to 50, df 1 to 50), and "
        "the peak memory for one line of 100 MB.")
    say("")
    say("```")
    say(open(throughput_path).read().rstrip())
    say("```")
    print("\n".join(out))


if __name__ == "__main__":
    main()
