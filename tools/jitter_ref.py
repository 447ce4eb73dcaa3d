#!/usr/bin/env python3
"""Reference table of the marker-jitter generator: s <- s * 68969 mod 2^31
from state 1001, in integer arithmetic, with the uniform draw on [-1, 1]
that each state gives (s / (2^31 - 2) * 2 - 1).  Writes
tests/graphics/jitter_ref.csv: step, state, draw."""
import os

state = 1001
rows = ["step,state,draw"]
for step in range(1, 201):
    state = (state * 68969) % (1 << 31)
    draw = -1.0 + state / 2147483646.0 * 2.0
    rows.append(f"{step},{state},{draw!r}")
out = os.path.join(os.path.dirname(__file__), "..", "tests", "graphics", "jitter_ref.csv")
with open(out, "w") as f:
    f.write("\n".join(rows) + "\n")
