"""The rows of a reference file: tab-separated fields under the given names, '#' lines and
blank lines skipped."""


def reference_rows(path, names):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            yield dict(zip(names, line.rstrip("\n").split("\t")))
