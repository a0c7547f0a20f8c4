"""Prints what the accessibility bus shows of an application's windows, one object a line:

    role <TAB> name <TAB> text <TAB> x <TAB> y <TAB> width <TAB> height <TAB> states

x and y on the screen; states among focused, showing. Only labels, text boxes, buttons, scroll
bars, dialogs, frames and progress bars are listed, depth first.

usage: atspi_probe.py APPLICATION_NAME
"""
import sys

import pyatspi

ROLES = {"label", "text", "push button", "scroll bar", "dialog", "frame", "progress bar",
         "alert", "window", "filler"}


def walk(node):
    role = node.getRoleName()
    if role in ROLES:
        text = ""
        try:
            t = node.queryText()
            text = t.getText(0, -1)
        except NotImplementedError:
            pass
        x = y = w = h = -1
        try:
            e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            x, y, w, h = e.x, e.y, e.width, e.height
        except NotImplementedError:
            pass
        states = node.getState()
        flags = [name for name, state in (("focused", pyatspi.STATE_FOCUSED),
                                          ("showing", pyatspi.STATE_SHOWING))
                 if states.contains(state)]
        print("\t".join([role, node.name or "", text.replace("\n", " "), str(x), str(y),
                         str(w), str(h), ",".join(flags)]))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child)


for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == sys.argv[1]:
        walk(app)
