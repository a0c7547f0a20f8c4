#!/usr/bin/env python3
"""The source tree keeps its layers: every #include, and every library a module links, is
checked against the rules of docs/architecture.md.

    python3 tests/layering_test.py SOURCE_DIR

Each quoted include is resolved as the compiler resolves it (the including file's folder, then
the module's include folders) and judged by where it lands:
- engine/ includes nothing outside engine/, and within it each file includes only files of
  lower layers (or its own header); a new engine file must be given its layer here;
- engine/detail/ is included by the engine and the engine's own tests alone;
- core/ uses only the engine, cli/ only core/ and the engine; neither they nor the engine
  include Qt, and neither core/ nor cli/ links the window's library or Qt.
"""
import os
import pathlib
import re
import sys

# The engine's layers, bottom up: a file may include a file of a lower layer, or its own header.
ENGINE_LAYERS = [
    ["errors", "constants"],
    ["fpu", "integrand"],
    ["detail/rule"],
    ["detail/width_only_counts"],
    ["detail/skip"],
    ["detail/tree_walk"],
    ["detail/parallel_walk"],
    ["integrate"],
    ["detail/search"],
    ["chisquare"],
    ["detail/elementary"],
    ["detail/density"],
    ["detail/tail_integrals"],
    ["integrated_tails", "detail/quantile_start"],
    ["integrated_quantile"],
    ["detail/extended_pair", "probability"],
    ["detail/gamma_ratio"],
    ["detail/tail_logs"],
    ["tails"],
    ["quantile"],
    ["scientific", "fisher", "expansion"],
]
LAYER = {name: i for i, names in enumerate(ENGINE_LAYERS) for name in names}

# Where each module's quoted includes may be found (its CMake include folders), and which of
# them it may use at all.
SEARCH = {
    "engine": ["engine"],
    "core": ["core", "engine"],
    "ui": ["ui", "ui/explorer", "core", "engine"],
    "cli": ["cli", "core", "engine"],
    "app": ["app", "ui", "ui/explorer", "core", "engine"],
    "bench": ["bench", "ui/explorer", "core", "engine"],
    "tests": ["tests", "ui", "ui/explorer", "core", "engine"],
}
ALLOWED = {
    "engine": {"engine"},
    "core": {"core", "engine"},
    "cli": {"cli", "core", "engine"},
}
NO_QT = ("engine", "core", "cli")
# The engine's own tests (the engine_test program) may look inside it.
ENGINE_TESTS = {"engine_test.cpp", "chisquare_test.cpp", "parallel_test.cpp",
                "zero_skip_test.cpp", "run_outcome.h"}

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
                if target.parts[:2] == ("engine", "detail") and module != "engine" and not (
                        module == "tests" and own.name in ENGINE_TESTS):
                    fault(path, f'includes the engine\'s own "{name}"')
                if module == "engine" and where == "engine":
                    layer_of = str(own.relative_to("engine").with_suffix(""))
                    other = str(target.relative_to("engine").with_suffix(""))
                    if layer_of not in LAYER:
                        continue  # said once below
                    if other != layer_of and LAYER.get(other, len(LAYER)) >= LAYER[layer_of]:
                        fault(path, f'includes "{name}" of a layer not below its own')

    for path in sources(root / "engine"):
        if str(path.relative_to(root / "engine").with_suffix("")) not in LAYER:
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
