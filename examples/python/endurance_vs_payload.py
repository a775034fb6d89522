#!/usr/bin/env python3
"""Hover endurance against payload for three batteries: a sweep, a DataFrame and a figure.

    python3 examples/python/endurance_vs_payload.py [endurance.png]

Each case hovers for ten minutes at the default height of 1 m; the report's energy-based endurance
on a full battery is what the engineer reads. A case that did not hold the hover (it could not
lift, or climbed away because even the lowest duties lift more than it weighs) is left out and
named. The figure is skipped when matplotlib is missing, the table when pandas is.
"""

import sys

import vintorel

payloads = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]  # kg
batteries = [6, 9, 12]  # kg

flown = vintorel.sweep(vary={"batteryMass": batteries, "payloadMass": payloads}, seconds=600)
rows = vintorel.Rows(r for r in flown if r["canLift"] and r["maxHeightM"] < 2)
for r in flown:
    if r not in rows:
        why = "cannot lift" if not r["canLift"] else f"climbed to {r['maxHeightM']:.0f} m"
        print(f"left out: battery {r['batteryMass']:g} kg, payload {r['payloadMass']:g} kg ({why})")

try:
    frame = rows.frame()
except ImportError:
    frame = None
if frame is not None:
    frame["enduranceMin"] = frame["enduranceS"] / 60
    print(frame.pivot(index="payloadMass", columns="batteryMass", values="enduranceMin").round(1))
else:
    for r in rows:
        print(f"battery {r['batteryMass']:>4} kg, payload {r['payloadMass']:>4} kg: "
              f"{r['enduranceS'] / 60:6.1f} min")

try:
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
except ImportError:
    print("matplotlib is not installed: no figure", file=sys.stderr)
    sys.exit(0)

figure, axes = plt.subplots(figsize=(7, 4.5))
for battery in batteries:
    cases = [r for r in rows if r["batteryMass"] == battery]
    axes.plot([r["payloadMass"] for r in cases], [r["enduranceS"] / 60 for r in cases],
              marker="o", label=f"battery {battery} kg")
axes.set_xlabel("payload, kg")
axes.set_ylabel("endurance on a full battery, min")
axes.grid(True, alpha=0.3)
axes.legend()
output = sys.argv[1] if len(sys.argv) > 1 else "endurance.png"
figure.savefig(output, dpi=120, bbox_inches="tight")
print(f"wrote {output}")
