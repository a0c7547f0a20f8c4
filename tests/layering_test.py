#!/usr/bin/env python3
"""The source tree keeps its layers: every #include, and every library a module links, is
checked against the rules of docs/architecture.md.

    python3 tests/layering_test.py SOURCE_DIR

Each quoted include is resolved as the compiler resolves it (the including file's folder, then
the module's include folders) and judged by where it lands:
- engine/ includes nothing outside engine/, and within it each file includes only files of
  lower layers (or its own header); a new engine file must be given its layer here;
- the engine's public headers are engine/include/chi2/; everything else in engine/ (detail/)
  is included by the engine and the engine's own tests alone;
- no arrow runs back up from the inside to the surface: of the public headers, detail/ uses
  only the vocabulary (errors, constants, the floating-point unit, integrand and probability
  types), never a public operation;
- core/ uses only the engine, cli/ only core/ and the engine; neither they nor the engine
  include Qt, and neither core/ nor cli/ links the window's library or Qt.
"""
import os
import pathlib
import re
import sys

# The engine's layers, bottom up: a file may include a file of a lower layer, or its own header.
ENGINE_LAYERS = [
    ["errors", "constants", "hypothesis"],
    ["fpu", "integrand"],
    ["detail/rule"],
    ["detail/width_only_counts"],
    ["detail/skip"],
    ["detail/tree_walk"],
    ["detail/parallel_walk"],
    ["detail/integrate"],
    ["detail/search", "detail/kernels"],
    ["chisquare"],
    ["detail/elementary"],
    ["detail/density"],
    ["detail/tail_integrals"],
    ["integration_check_tails", "detail/quantile_start", "detail/bracket"],
    ["integration_check_quantiles"],
    ["detail/extended_pair", "probability"],
    ["detail/gamma_ratio", "detail/temme_coefficients"],
    ["detail/tail_logs", "detail/bounded", "detail/log_factorial", "detail/temme_gamma"],
    ["detail/mixture_terms"],
    ["detail/noncentral_integral"],
    ["detail/noncentral_sum"],
    ["closed_form_tails"],
    ["closed_form_quantiles"],
    ["bounded_tails"],
    ["bounded_quantiles"],
    ["scientific", "fisher", "binomial", "expansion", "probability_arithmetic", "noncentral"],
    ["fisher_table", "fisher_odds_ratio"],
]
LAYER = {name: i for i, names in enumerate(ENGINE_LAYERS) for name in names}
# The public headers detail/ may use: types and settings, no operation.
VOCABULARY = {"errors", "constants", "fpu", "integrand", "probability", "hypothesis"}
PUBLIC = ("engine", "include", "chi2")


def engine_name(path):
    """An engine file's name in ENGINE_LAYERS: its path in engine/ without the suffix, public
    headers without their folder."""
    parts = path.with_suffix("").parts[1:]
    return "/".join(parts[2:] if path.parts[:3] == PUBLIC else parts)


# Where each module's quoted includes may be found (its CMake include folders), and which of
# them it may use at all.
SEARCH = {
    "engine": ["engine", "engine/include"],
    "core": ["core", "engine/include"],
    "ui": ["ui", "ui/explorer", "core", "engine/include"],
    "cli": ["cli", "core", "engine/include"],
    "app": ["app", "ui", "ui/explorer", "core", "engine/include"],
    "bench": ["bench", "ui/explorer", "core", "engine/include"],
    "tests": ["tests", "tests/fuzz", "ui", "ui/explorer", "core", "engine/include", "engine"],
}
ALLOWED = {
    "engine": {"engine"},
    "core": {"core", "engine"},
    "cli": {"cli", "core", "engine"},
}
NO_QT = ("engine", "core", "cli")
# The engine's own tests (the engine_test program) may look inside it.
ENGINE_TESTS = {"integrate_test.cpp", "temme_test.cpp", "chisquare_test.cpp", "parallel_test.cpp",
                "zero_skip_test.cpp", "run_outcome.h", "fuzz_calculate.cpp"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def sources(folder):
    for path in sorted(folder.rglob("*")):
        if path.suffix in (".h", ".hpp", ".cpp", ".cc") and path.is_file():
            yield path


def resolve(root, path, module, name):
    """The file a quoted include lands on, relative to root, or None outside the tree."""
    for folder in [path.parent] + [root / d for d in SEARCH[module]]:
        candidate = folder / name
        if candidate.is_file():
            return pathlib.Path(os.path.normpath(candidate)).relative_to(root)
    return None


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    faults = []

    def fault(path, text):
        faults.append(f"{path.relative_to(root)}: {text}")

    for module in SEARCH:
        for path in sources(root / module):
            own = path.relative_to(root)
            for kind, name in INCLUDE.findall(path.read_text(encoding="utf-8")):
                if kind == "<":
                    if module in NO_QT and re.match(r"Q[A-Za-z]|Qt", name):
                        fault(path, f"includes Qt's <{name}>")
                    continue
                target = resolve(root, path, module, name)
                if target is None:
                    continue  # a generated file or a system header
                where = target.parts[0]
                if module in ALLOWED and where not in ALLOWED[module]:
                    fault(path, f'includes "{name}" from {where}/')
                inside = where == "engine" and target.parts[:3] != PUBLIC
                if inside and module != "engine" and not (
                        module == "tests" and own.name in ENGINE_TESTS):
                    fault(path, f'includes the engine\'s own "{name}"')
                if module == "engine" and where == "engine":
                    layer_of = engine_name(own)
                    other = engine_name(target)
                    if own.parts[1] == "detail" and not inside and other not in VOCABULARY:
                        fault(path, f'includes the public operation "{name}": an arrow back up')
                    if layer_of not in LAYER:
                        continue  # said once below
                    if other != layer_of and LAYER.get(other, len(LAYER)) >= LAYER[layer_of]:
                        fault(path, f'includes "{name}" of a layer not below its own')

    for path in sources(root / "engine"):
        if engine_name(path.relative_to(root)) not in LAYER:
            fault(path, "an engine file without a layer (give it one in tests/layering_test.py)")

    for module in ("core", "cli"):
        cmake = root / module / "CMakeLists.txt"
        for banned in ("chi2calc_window", "Qt6", "Qt::"):
            if banned in cmake.read_text(encoding="utf-8"):
                fault(cmake, f"links {banned}")

    for line in faults:
        print(line)
    if faults:
        print(f"{len(faults)} layering faults")
        return 1
    print("layers kept")
    return 0


if __name__ == "__main__":
    sys.exit(main())
