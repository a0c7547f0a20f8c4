"""Prints what the accessibility bus shows of an application's windows, one object a line:

    role <TAB> name <TAB> text <TAB> description <TAB> x <TAB> y <TAB> width <TAB> height
         <TAB> states <TAB> labels <TAB> end

Only objects shown on the screen (state showing) are listed, depth first, without the items
of lists, menus and tables (a combo box's popup, the file dialog's files, a table's cells,
though not its headers). x and y on the screen; states among focused, showing, visible,
enabled, checked; labels: the names of the labels that say they label this object (their
label-for relation), joined by "|"; end: for a text, the screen x just right of its last
character (-1 where there is none). Tabs and line breaks within a text are written as spaces.

usage: atspi_explorer.py APPLICATION_NAME

With --cells TABLE_NAME, instead: the table of that name through its table interface, as a
spreadsheet takes it: a line of its column headers (after an empty corner), then each row, its
header first, tab-separated. With --extents TABLE_NAME: each cell's extents on the screen,
"row column x y width height" (from 0), and last the table's own, "table x y width height".

usage: atspi_explorer.py APPLICATION_NAME --cells|--extents TABLE_NAME
"""
import sys

import pyatspi

SKIP = {"list item", "menu item", "table cell", "tree item"}
STATES = (("focused", pyatspi.STATE_FOCUSED), ("showing", pyatspi.STATE_SHOWING),
          ("visible", pyatspi.STATE_VISIBLE), ("enabled", pyatspi.STATE_ENABLED),
          ("checked", pyatspi.STATE_CHECKED))


def flat(text):
    return (text or "").replace("\t", " ").replace("\n", " ")


def walk(node, labels, out):
    states = node.getState()
    if not states.contains(pyatspi.STATE_SHOWING):
        return
    role = node.getRoleName()
    if role in SKIP:
        return
    text, end = "", -1
    try:
        t = node.queryText()
        text = t.getText(0, -1)
        if text:
            c = t.getCharacterExtents(len(text) - 1, pyatspi.DESKTOP_COORDS)
            end = c[0] + c[2]
    except NotImplementedError:
        pass
    x = y = w = h = -1
    try:
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y, w, h = e.x, e.y, e.width, e.height
    except NotImplementedError:
        pass
    name = flat(node.name)
    if role == "label":
        for rel in node.getRelationSet():
            if rel.getRelationType() == pyatspi.RELATION_LABEL_FOR:
                for i in range(rel.getNTargets()):
                    labels.setdefault(rel.getTarget(i).path, []).append(name)
    flags = [n for n, state in STATES if states.contains(state)]
    out.append((node.path, [role, name, flat(text), flat(node.description),
                            str(x), str(y), str(w), str(h), ",".join(flags)], str(end)))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, labels, out)


def tables(node, name, found):
    if node.getRoleName() == "table" and node.name == name:
        found.append(node)
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            tables(child, name, found)


def cells(table):
    t = table.queryTable()
    out = ["\t".join([""] + [flat(t.getColumnDescription(c)) for c in range(t.nColumns)])]
    for r in range(t.nRows):
        out.append("\t".join([flat(t.getRowDescription(r))] +
                              [flat(t.getAccessibleAt(r, c).name) for c in range(t.nColumns)]))
    return out


def extents(table):
    t = table.queryTable()
    out = []
    for r in range(t.nRows):
        for c in range(t.nColumns):
            e = t.getAccessibleAt(r, c).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            out.append(" ".join(map(str, [r, c, e.x, e.y, e.width, e.height])))
    e = table.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return out + [" ".join(map(str, ["table", e.x, e.y, e.width, e.height]))]


if len(sys.argv) == 4 and sys.argv[2] in ("--cells", "--extents"):
    found = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == sys.argv[1]:
            tables(app, sys.argv[3], found)
    if found:
        print("\n".join((cells if sys.argv[2] == "--cells" else extents)(found[0])))
    sys.exit(0)

lines = []
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == sys.argv[1]:
        labels, found = {}, []
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None:
                walk(window, labels, found)
        lines += ["\t".join(fields + ["|".join(labels.get(path, [])), end])
                  for path, fields, end in found]
print("\n".join(lines))
