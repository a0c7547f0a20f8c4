"""Prints what the accessibility bus shows of an application's windows, one object a line:

    role <TAB> name <TAB> text <TAB> description <TAB> x <TAB> y <TAB> width <TAB> height
         <TAB> states <TAB> labels <TAB> end

x and y on the screen; states among focused, showing, visible; labels: the names of the labels
that say they label this object (their label-for relation), joined by "|"; end: for a text,
the screen x just right of its last character (-1 where there is none). Every object is
listed, depth first, except the items of lists and menus (a combo box's popup). Tabs and line
breaks within a text are written as spaces.

usage: atspi_explorer.py APPLICATION_NAME
"""
import sys

import pyatspi

SKIP = {"list item", "menu item", "table cell"}
STATES = (("focused", pyatspi.STATE_FOCUSED), ("showing", pyatspi.STATE_SHOWING),
          ("visible", pyatspi.STATE_VISIBLE))


def flat(text):
    return (text or "").replace("\t", " ").replace("\n", " ")


def key(node):
    return node.path


def labels_of(node, labels):
    """Collects, for each object some label is a label for, the names of those labels."""
    if node.getRoleName() == "label":
        for rel in node.getRelationSet():
            if rel.getRelationType() == pyatspi.RELATION_LABEL_FOR:
                for i in range(rel.getNTargets()):
                    labels.setdefault(key(rel.getTarget(i)), []).append(flat(node.name))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            labels_of(child, labels)


def walk(node, labels, out):
    role = node.getRoleName()
    if role not in SKIP:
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
        states = node.getState()
        flags = [name for name, state in STATES if states.contains(state)]
        out.append("\t".join([role, flat(node.name), flat(text), flat(node.description),
                              str(x), str(y), str(w), str(h), ",".join(flags),
                              "|".join(labels.get(key(node), [])), str(end)]))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, labels, out)


lines = []
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == sys.argv[1]:
        labels = {}
        labels_of(app, labels)
        walk(app, labels, lines)
print("\n".join(lines))
