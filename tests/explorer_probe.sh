# Reading the distribution window through the accessibility bus, for its end-to-end tests;
# sourced within their checks ($here: the tests' folder).
#
# The probe's columns: 1 role, 2 name, 3 text, 4 description, 5-8 x y w h, 9 states,
# 10 the labels labelling it, 11 the x right of its last character.
# Filters over a probe's lines: "now FILTER ARGS" on a fresh probe, "in_snap FILTER ARGS" on D
# (taken by snap); shown keeps what is on the screen.
probe() { /usr/bin/python3 "$here/atspi_explorer.py" chi2calc-explorer 2>/dev/null; }
D=""
snap() { D=$(probe); }
now() { probe | "$@"; }
in_snap() { printf '%s\n' "$D" | "$@"; }
shown() { awk -F'\t' '$9 ~ /showing/'; }
