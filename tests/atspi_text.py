"""Prints the texts of an application's labels as the accessibility bus exposes them.

usage: atspi_text.py APPLICATION_NAME
"""
import sys

import pyatspi


def labels(node):
    if node.getRoleName() == "label":
        yield node.name
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from labels(child)


for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == sys.argv[1]:
        for text in labels(app):
            print(text)
