#!/usr/bin/env python3
"""The source tree keeps its layers: every quoted #include, and every library a module links,
is checked against the rules of docs/architecture.md.

    python3 tests/layering_test.py SOURCE_DIR

- engine/ includes nothing outside engine/, and within it each file includes only files of
  lower layers (or its own header); a new engine file must be given its layer here;
- engine/detail/ is included by the engine and the engine's tests alone;
- core/ uses only the engine; cli/ only core/ and the engine; neither includes Qt or links
  the window's library or Qt.
"""
import pathlib
import re
import sys

# The engine's layers, bottom up: a file may include a file of a lower layer, or its own header.
ENGINE_LAYERS = [
    ["errors"],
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
    ["tails", "detail/quantile_start"],
    ["quantile"],
]
LAYER = {name: i for i, names in enumerate(ENGINE_LAYERS) for name in names}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
SOURCES = ("*.h", "*.cpp")


def files(folder):
    for pattern in SOURCES:
        yield from sorted(folder.rglob(pattern))


def includes(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8"))


def main():
    root = pathlib.Path(sys.argv[1])
    engine = root / "engine"
    faults = []

    def fault(path, text):
        faults.append(f"{path.relative_to(root)}: {text}")

    # The engine: inside itself, bottom up.
    for path in files(engine):
        module = str(path.relative_to(engine).with_suffix(""))
        if module not in LAYER:
            fault(path, "an engine file without a layer (give it one in tests/layering_test.py)")
            continue
        for kind, name in includes(path):
            if kind != '"':
                continue
            target = engine / name
            if not target.exists():
                fault(path, f'includes "{name}", which is not the engine\'s')
                continue
            other = str(pathlib.Path(name).with_suffix(""))
            if other != module and LAYER.get(other, len(LAYER)) >= LAYER[module]:
                fault(path, f'includes "{name}" of a layer not below its own')

    # The engine's internals are its own.
    for folder in ("core", "ui", "cli", "app", "bench"):
        for path in files(root / folder):
            for kind, name in includes(path):
                if name.startswith("detail/"):
                    fault(path, f'includes the engine\'s own "{name}"')

    # Core and the command line: no window, no Qt.
    allowed = {"core": ["core", "engine"], "cli": ["cli", "core", "engine"]}
    for folder, below in allowed.items():
        for path in files(root / folder):
            for kind, name in includes(path):
                if kind == "<" and re.match(r"Q[A-Z]|Qt", name):
                    fault(path, f"includes Qt's <{name}>")
                if kind == '"' and not any((root / b / name).exists() for b in below):
                    fault(path, f'includes "{name}" from outside {", ".join(below)}')
        cmake = (root / folder / "CMakeLists.txt").read_text(encoding="utf-8")
        for banned in ("chi2calc_window", "Qt6", "Qt::"):
            if banned in cmake:
                fault(root / folder / "CMakeLists.txt", f"links {banned}")

    for line in faults:
        print(line)
    if faults:
        print(f"{len(faults)} layering faults")
        return 1
    print("layers kept")
    return 0


if __name__ == "__main__":
    sys.exit(main())
