#!/usr/bin/env python3
"""Where the craft can hover beside its mast: the tether envelope over span and height.

    python3 examples/python/tether_envelope.py

Prints, for each height, the spans at which the trim is feasible and the cable tension there.
"""

import vintorel

cells = vintorel.envelope(span=(0, 60, 10), height=(5, 30, 5), params={"cableLength": 70})
for height in sorted({c["height"] for c in cells}):
    row = [c for c in cells if c["height"] == height]
    feasible = [c for c in row if c["feasible"]]
    spans = ", ".join(f"{c['span']:g}" for c in feasible) or "none"
    print(f"height {height:>4g} m: feasible at spans {spans}")
