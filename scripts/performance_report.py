#!/usr/bin/env python3
"""Turns a run of the benchmark (Google Benchmark's JSON), of bench/cli_throughput.sh and of the
distribution window's benchmarks (bench/bench_explorer.cpp, bench/explorer_startup.py) into
docs/performance.md on standard output.

    python3 scripts/performance_report.py BENCH.json THROUGHPUT.txt MACHINE BUILD_TYPE \
        [EXPLORER.tsv STARTUP.tsv]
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


def grid_of(runs, pattern):
    """The runs whose names match pattern, by its groups row, col and (optional) variant; the
    rows and columns in the order the benchmark ran them."""
    rows, cols, cells = [], [], {}
    for name, b in runs.items():
        m = re.fullmatch(pattern, name)
        if not m:
            continue
        row, col = m.group("row"), m.group("col")
        rows += [row] if row not in rows else []
        cols += [col] if col not in cols else []
        cells[(row, col, m.groupdict().get("variant"))] = b
    return rows, cols, cells


def cell(cells, key):
    return fmt_time(to_ms(cells[key])) if key in cells else "–"


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def rate(b):
    return b.get("items_per_second", 0.0)


def peers_section(runs, peers_path, section, say):
    """This program beside Boost.Math (chi2bench's Peers/…), R and SciPy (bench/peers.sh)."""
    found, per_value, end, identical = {}, {}, {}, ""
    for line in open(peers_path):
        f = line.split()
        if not f:
            continue
        if f[0] == "peers":
            found[f[1]] = f[2] if len(f) > 2 else ""
        elif f[0] == "per_value":
            per_value[(f[1], f[2])] = float(f[3])
        elif f[0] == "end_to_end":
            end[f[1]] = (float(f[2]), int(f[3]))
        elif f[0] == "threads":
            identical = f[1]
    names = {"R": "R", "scipy": "numpy/SciPy"}
    have = ", ".join(f"{names[k]} {v}" for k, v in found.items() if v) or "none"
    missing = ", ".join(names[k] for k, v in found.items() if not v)
    section("Beside the peers",
            "`bench/bench_peers.cpp` (one core, 20,000 points a set) and `bench/peers.sh` in the same "
            f"run. Peers found: {have}" + (f"; not found: {missing}" if missing else "") +
            " (`scripts/install-peers.sh` installs them from Debian). The sets: the upper tail and "
            "the upper quantile for df 1 to 100 (realistic) and df 10^4 to 10^7 (large), x from the "
            "mean to the mean plus 12 standard deviations, the quantiles at the tails there. "
            "*chi2calc, 15 digits*: what a mode prints, correctly rounded (the checked fast path, "
            "the closed form where its bound does not decide); *64 bits*: the closed form's value, "
            "correctly rounded to 64 bits; Boost.Math's `gamma_q`/`gamma_q_inv` in long double on the "
            "same points; R's `pchisq`/`qchisq` and SciPy's `chdtrc`/`chdtri` vectorised over 10^6 "
            "values of the same distributions (best of 3). Values per second:")
    rows = []
    for kind, label in (("upper_tail", "upper tail"), ("upper_quantile", "upper quantile")):
        for size in ("realistic", "large"):
            key = f"{kind}_{size}"
            modes, closed, boost = (runs.get(f"Peers/{key}/{w}") for w in ("modes", "closed_form", "boost"))
            if not (modes and closed and boost):
                continue
            r = per_value.get(("R", key))
            sp = per_value.get(("scipy", key))
            rows.append([f"{label}, {size}", f"{rate(modes):,.0f}", f"{rate(closed):,.0f}",
                         f"{rate(boost):,.0f}", f"{rate(modes) / rate(boost):.2f}",
                         f"{r:,.0f}" if r else "–", f"{sp:,.0f}" if sp else "–"])
    say(table(["set", "chi2calc, 15 digits", "chi2calc, 64 bits", "Boost.Math", "15 digits ÷ Boost",
               "R", "SciPy"], rows))
    say("")
    if end:
        say("End to end: a generated file of 10^6 realistic lines (statistic and df) to a file of "
            "p-values with 15 significant digits; best of 3, wall-clock, and the peak memory of that run.")
        say("")
        labels = {
            "chi2calc_bare_1": "`chi2calc-cli --upper --batch --bare`, 1 thread",
            "chi2calc_bare_2": "`chi2calc-cli --upper --batch --bare`, 2 threads",
            "chi2calc_bare_8": "`chi2calc-cli --upper --batch --bare`, 8 threads",
            "chi2calc_lines_2": "`chi2calc-cli --upper --batch` (its lines), 2 threads",
            "R": "Rscript: `scan`, `pchisq`, `writeLines(sprintf(\"%.15g\"))`",
            "numpy": "numpy/SciPy: `loadtxt`, `chdtrc`, `savetxt(fmt=\"%.15g\")`",
        }
        say(table(["program", "seconds", "peak memory"],
                  [[labels.get(k, k), f"{t:.2f}", f"{kb / 1024:.1f} MB"] for k, (t, kb) in end.items()]))
        say("")
        scripts = [end[k][0] for k in ("R", "numpy") if k in end]
        if scripts and "chi2calc_bare_2" in end:
            say(f"On 2 threads `--bare` is {min(scripts) / end['chi2calc_bare_2'][0]:.1f} times as fast as "
                f"the faster script. The outputs of 1, 2 and 8 threads are {identical} byte for byte.")
            say("")


def table_peers_section(runs, peers_path, say):
    """Fisher's test of r×c tables and the Monte Carlo p-values beside R (bench/peers/table_tests.R)."""
    r = {}
    if peers_path:
        for line in open(peers_path):
            f = line.split()
            if len(f) == 4 and f[0] == "table_peer":
                r[f[1]] = (float(f[2]), f[3])
    say("Fisher's test of an r×c table (`FisherExactTable`), the median of Google Benchmark's "
        "runs, beside R's `fisher.test` on the same tables in the same run (`bench/peers/"
        "table_tests.R`, median of 5; R's default workspace = 200000, and 2·10^8; \"refused\": "
        "R stops with its workspace error). The refusal: a strongly associated 5×5 table of n = 97 "
        "whose work passes the bound, the time to say so.")
    say("")
    rows = []
    for key, what in (("job_4x4", "job satisfaction, 4×4, n = 96"),
                      ("2x9_n160", "2×9, n = 160"), ("5x5_n100", "5×5, n = 100")):
        b = runs.get(f"TableTest/fisher_rxc_{key}")
        if not b:
            continue

        def peer(workspace):
            t = r.get(f"fisher_rxc_{key}_workspace{workspace}")
            if not t:
                return "–"
            return "refused" if t[1] == "NA" else fmt_time(t[0] * 1000)
        rows.append([what, fmt_time(to_ms(b)), peer("200000"), peer("2e+08")])
    b = runs.get("TableTest/fisher_rxc_refusal")
    if b:
        rows.append(["refused beyond the bound", fmt_time(to_ms(b)), "–", "–"])
    say(table(["table", "chi2calc", "R, default workspace", "R, workspace 2·10^8"], rows))
    say("")
    say("Monte Carlo p-values (`SimulateIndependence`) of a 3×3 table of n = 180, 10^5 random "
        "tables, beside R's `chisq.test` and `fisher.test` with `simulate.p.value = TRUE, B = 1e5`:")
    say("")
    rows = []
    for key, what, peer in (("pearson_1thread", "X², 1 thread", "simulate_3x3_1e5_pearson"),
                            ("pearson_2threads", "X², 2 threads (wall clock)", ""),
                            ("likelihood_ratio_1thread", "G, 1 thread", ""),
                            ("fisher_1thread", "the table's probability, 1 thread",
                             "simulate_3x3_1e5_fisher")):
        b = runs.get(f"TableTest/simulate_3x3_1e5_{key}")
        if b:
            t = r.get(peer)
            rows.append([what, fmt_time(to_ms(b)), fmt_time(t[0] * 1000) if t else "–"])
    b = runs.get("TableTest/simulate_10x10_1e4_pearson_1thread")
    if b:
        rows.append(["X², a 10×10 table of n ≈ 26,000, 10^4 tables, 1 thread", fmt_time(to_ms(b)), "–"])
    say(table(["statistic", "chi2calc", "R"], rows))
    say("")


def noncentral_section(runs, section, say):
    """The noncentral chi-square beside Boost.Math (chi2bench's Noncentral/…)."""
    rows = []
    for kind, label in (("upper_tail", "upper tail"), ("lower_tail", "lower tail"),
                        ("upper_quantile", "upper quantile")):
        modes, ours, boost = (runs.get(f"Noncentral/{kind}/{w}") for w in ("modes", "ours", "boost"))
        if not (ours and boost):
            continue
        rows.append([label, f"{rate(modes):,.0f}" if modes else "–", f"{rate(ours):,.0f}",
                     f"{rate(boost):,.0f}",
                     f"{rate(modes or ours) / rate(boost):.2f}"])
    if not rows:
        return
    section("The noncentral chi-square",
            "`bench/bench_noncentral.cpp`, one core, in the same run: 5,000 realistic points (df 1 to "
            "100 whole, noncentrality 0.1 to 100 even in its logarithm, x from the mean to the mean "
            "plus 6 standard deviations; the upper quantiles of the upper tails there), beside "
            "Boost.Math's `non_central_chi_squared` in long double on the same points. *15 digits*: "
            "what a mode prints (the checked fast path, the precise value where its bound does not "
            "decide); *64 bits*: the precise value. Values per second:")
    say(table(["question", "chi2calc, 15 digits", "chi2calc, 64 bits", "Boost.Math",
               "chi2calc ÷ Boost"], rows))
    say("")
    slow = {}
    for name, b in runs.items():
        if name.startswith("NoncentralSlowest/"):
            _, what, who = name.split("/", 2)
            slow.setdefault(what, {})[who] = b
    if slow:
        say("The slowest inputs, one value at a time (the precise value: the sum over j or, for "
            "large noncentralities and far tails, the integral over j; Boost.Math where it "
            "answers, *0* where it gives 0 for a tail that is not):")
        say("")
        def us(b):
            if b and "gives 0" in b.get("error_message", ""):
                return "0"
            if not b or b.get("error_occurred"):
                return "no answer"
            return fmt_time(to_ms(b))
        say(table(["input", "chi2calc", "Boost.Math"],
                  [[what, us(w.get("ours")), us(w.get("boost"))] for what, w in slow.items()]))
        say("")


def main():
    bench_path, throughput_path, machine, build_type = sys.argv[1:5]
    explorer_path = sys.argv[5] if len(sys.argv) > 5 else ""
    startup_path = sys.argv[6] if len(sys.argv) > 6 else ""
    peers_path = sys.argv[7] if len(sys.argv) > 7 else ""
    data = json.load(open(bench_path))
    runs = {base(b["name"]): b for b in data["benchmarks"] if b.get("run_type") == "iteration"}
    out = []
    say = out.append

    def section(title, text):
        say(f"## {title}")
        say("")
        say(text)
        say("")

    say("# Performance")
    say("")
    say("Written by `bash scripts/performance-report.sh` from one run of the benchmark program "
        "`build/bin/chi2bench` (`bench/bench_chisquare.cpp`, `bench/bench_closed_forms.cpp`, `bench/bench_peers.cpp`) "
        "and of `bench/cli_throughput.sh` and `bench/peers.sh`, and of the distribution window's `build/bin/chi2bench-explorer` "
        "and `bench/explorer_startup.py`; "
        "not edited by hand. Times are wall-clock, the mean over the benchmark's iterations, "
        "on a quiet machine.")
    say("")
    say(f"Machine: {machine}. Run: {data['context']['date']}, {build_type} build.")
    say("")

    # ---- the calculator's own lower tail, every call made ------------------------------------
    section("The calculator: cost per integrand call",
            "`ChiSquareProb` in the plain order (every counted integrand call made, nine per rule "
            "application), on one thread. The cost per call is what the kernels decide.")
    rows = []
    for name, b in runs.items():
        m = re.fullmatch(r"BM_ChiSquareProb/x(\w+?)_df(\d+)", name)
        if m:
            x = m.group(1).replace("_", ".")
            rows.append((x, m.group(2), f"{b['calls']:,.0f}", fmt_time(to_ms(b)),
                         f"{b['per_call'] * 1e9:.1f} ns"))
    say(table(["x", "df", "integrand calls", "time", "per call"], rows))
    say("")

    section("All cores against one",
            "The same calculations in the plain order, the sequential order on one thread against "
            "the parallel order on every core (bit for bit the same result and counts).")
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
    section("Every input answered at once",
            "`ChiSquareProb` as the window and the command line run it (skipping what changes "
            "nothing), for x from 10^3 to 10^4932. Each cell: one thread / all cores. An error "
            "is an outcome too, timed the same: † marks \"Floating point overflow\".")
    dfs, xs, cells = grid_of(runs, r"AnyInput/x(?P<col>\w+?)_df(?P<row>\d+)_(?P<variant>\w+)")
    names = {"2p22_minus_ulp": "2^22 − ulp"}
    xs.sort(key=lambda x: 2.0**22 if x == "2p22_minus_ulp" else float(x))
    worst = None
    for (df, x, threads), b in cells.items():
        if worst is None or to_ms(b) > worst[0]:
            worst = (to_ms(b), x, df, threads)

    def timed(b):
        mark = "" if b.get("label", "result") == "result" else " †"
        return fmt_time(to_ms(b)) + mark

    say(table(["df \\ x"] + [names.get(x, x) for x in xs],
              [[df] + [" / ".join(timed(cells[(df, x, t)]) if (df, x, t) in cells else "–"
                                  for t in ("threads1", "all_cores")) for x in xs]
               for df in dfs]))
    say("")
    if worst:
        ms, x, df, threads = worst
        where = "one thread" if threads == "threads1" else "all cores"
        say(f"Worst case: {fmt_time(ms)} (x = {names.get(x, x)}, df = {df}, {where}).")
        say("")

    # ---- tails and quantiles ------------------------------------------------------------------
    # ---- the closed forms ----------------------------------------------------------------------
    section("Closed forms beside Boost.Math",
            "The closed forms (`bench/bench_closed_forms.cpp`), the precise values correctly "
            "rounded to 64 bits that the window and the table tests use and the modes fall back to "
            "where the checked fast path cannot decide (the modes' own rates: \"Beside the peers\" "
            "below), on one core: values per second over 20,000 realistic p-values (df 1 to 100, "
            "upper tails log-uniform from 1/2 down to 10^-20), beside Boost.Math's `gamma_q` and "
            "`2·gamma_q_inv` in long double on the same points, in the same run.")
    rows = []
    for ours, theirs, what in (("upper_tail", "boost_gamma_q", "upper tail"),
                               ("upper_quantile", "boost_gamma_q_inv", "upper quantile")):
        a = runs.get(f"ClosedForm/Realistic/{ours}")
        b = runs.get(f"ClosedForm/Realistic/{theirs}")
        if a and b:
            rows.append((what, f"{a['items_per_second']:,.0f}", f"{b['items_per_second']:,.0f}",
                         f"{b['items_per_second'] / a['items_per_second']:.1f}"))
    say(table(["", "chi2calc values/s", "Boost.Math values/s", "Boost faster by"], rows))
    say("")
    rows = []
    dfs, kinds, cells = grid_of(runs, r"ClosedForm/df(?P<row>[^/]+)/(?P<col>.+)")
    say("One value at a time: the upper tail at the mean + 3 sd and the 5 % critical value.")
    say("")
    say(table(["df", "upper tail", "critical value"],
              [[df, cell(cells, (df, "upper_tail_mean+3sd", None)),
                cell(cells, (df, "critical_value_0.05", None))] for df in dfs]))
    say("")
    rows = []
    for kind, what in (("tails_and_density", "tails and density"), ("intervals", "intervals"),
                       ("quantiles", "quantiles")):
        b = runs.get(f"ClosedForm/Slowest/{kind}/iterations:3") or runs.get(f"ClosedForm/Slowest/{kind}")
        if b:
            rows.append((what, fmt_time(b["max_ms"])))
    say("The slowest single answer over extreme inputs (df from 10^-3 to 2^31 − 1, x from the "
        "smallest subnormal to 10^4930, P down to 10^-4940, log10 P down to −10^9):")
    say("")
    say(table(["", "slowest answer"], rows))
    say("")

    # ---- tests from a table of counts -------------------------------------------------------
    section("Tests from a table of counts",
            "`RunTableTest` (`--test`, the window's Test page) on a table already read, one core "
            "(`bench/bench_table_tests.cpp`); Fisher's test on 2×2 tables with all margins 2·c, "
            "the corner 2 standard deviations off the most probable table; and the reading of a "
            "1000 × 100 table (0.4 MB).")
    rows = []
    for key, what in (("pearson_2x2", "Pearson, 2×2 (Yates)"), ("pearson_10x10", "Pearson, 10×10"),
                      ("likelihood_ratio_10x10", "likelihood ratio, 10×10"),
                      ("goodness_of_fit_100", "goodness of fit, 100 categories"),
                      ("fisher_2x2_n33", "Fisher, n = 33"), ("fisher_n1e6", "Fisher, n = 10^6"),
                      ("fisher_n1e9", "Fisher, n = 10^9"),
                      ("fisher_largest_spread", "Fisher, the largest spread taken (sd 250,000, n = 10^12)"),
                      ("read_1000x100", "reading 1000 × 100 counts")):
        b = runs.get(f"TableTest/{key}")
        if b:
            rows.append((what, fmt_time(to_ms(b))))
    say(table(["", "time"], rows))
    say("")
    table_peers_section(runs, peers_path, say)

    section("Integrated upper tails (p-values)",
            "`IntegratedUpperTail` (`--integrate`) on every core, at x = the mean plus a number "
            "of standard deviations (at least 0.01).")
    dfs, sds, cells = grid_of(runs, r"UpperTail/df(?P<row>\d+)_mean(?P<col>[+-]?\d+)sd")
    say(table(["df"] + [f"mean {c} sd" if c != "+0" else "mean" for c in sds],
              [[df] + [cell(cells, (df, c, None)) for c in sds] for df in dfs]))
    say("")

    section("Integrated quantiles (critical values)",
            "`IntegratedQuantile` (`--integrate`) on every core. Each cell: the x with that lower tail / with that "
            "upper tail.")
    dfs, ps, cells = grid_of(runs, r"Quantile/df(?P<row>\d+)_P(?P<col>[^_]+)(?P<variant>_upper)?")
    say(table(["df"] + [f"P = {p}" for p in ps],
              [[df] + [f"{cell(cells, (df, p, None))} / {cell(cells, (df, p, '_upper'))}"
                       for p in ps] for df in dfs]))
    say("")

    section("Integrated tails at large df",
            "Beyond df = 10^5 the integrated tails' work grows with the width of the distribution (pieces narrower "
            "than 1).")
    dfs, kinds, cells = grid_of(runs, r"LargeDf/(?P<col>\w+?(_P0\.05_upper)?)_df(?P<row>\d+)")
    say(table(["df", "upper tail at the mean", "5 % critical value"],
              [[f"{int(df):,}", cell(cells, (df, "UpperTail_mean", None)),
                cell(cells, (df, "Quantile_P0.05_upper", None))] for df in dfs]))
    say("")

    # ---- the command line ---------------------------------------------------------------------
    section("The command line in batch",
            "`bench/cli_throughput.sh`: lines per second through `chi2calc-cli --batch`, for "
            "trivial lines (3.84 with 1 df), a mixed load (x from 0.01 to 50, df 1 to 50), and "
            "realistic p-values with `--upper` (df 1 to 100, x up to 12 sd beyond the mean), in "
            "the same run; the peak memory for one line of 100 MB; and the peak memory and time of "
            "`--test` on a table of 1000 × 1000 counts (2.9 MB), beside an earlier build's where one "
            "was given (`CHI2_BASELINE_CLI`).")
    say("```")
    say(open(throughput_path).read().rstrip())
    say("```")
    say("")

    if peers_path:
        peers_section(runs, peers_path, section, say)
    noncentral_section(runs, section, say)

    # ---- the distribution window --------------------------------------------------------------
    if explorer_path:
        section("The distribution window",
                "`chi2bench-explorer` (Qt's offscreen platform): from setting a field's text, as typing "
                "or dragging the marker sets it, to the window showing the results computed from it "
                "and its picture painted, through the worker thread; a new value at each edit (x some "
                "2 standard deviations above the mean or near 10^6, or α from 0.01 up), in the "
                "density view or the log view. The goal is 30 ms for df up to 10^5, and 50 ms for "
                "the log view at df 1, x = 10^6 (a tail of 10^-217151) and at df = 2^31 − 1.")
        rows = [line.rstrip("\n").split("\t") for line in open(explorer_path) if line.strip()]
        say(table(["question", "df", "median", "slowest"],
                  [[q, f"{int(df):,}", f"{float(med):.1f} ms", f"{float(top):.1f} ms"] for q, df, med, top in rows]))
        say("")
    if startup_path:
        _, med, top = open(startup_path).read().split()
        section("The distribution window's start-up",
                "`bench/explorer_startup.py`: from starting `chi2calc-explorer` to its window mapped on "
                f"Xvfb (no window manager), 10 runs: median {float(med):.0f} ms, slowest {float(top):.0f} ms "
                "(goal 300 ms).")
    print("\n".join(out))


if __name__ == "__main__":
    main()
