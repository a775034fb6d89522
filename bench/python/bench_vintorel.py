#!/usr/bin/env python3
"""What a call of the Python module costs beyond the flight, and what threads gain.

    PYTHONPATH=build/python python3 bench/python/bench_vintorel.py

- overhead: fly() of zero seconds (the request, the plan's check on a trial flight, the report and
  the arrays: everything but the ticks), median of many calls;
- rows: fly() of 10 s with a row every tick (500 rows of the default columns) against one row;
- threads: two 20 000-second flights one after the other, then on two Python threads at once.
"""

import statistics
import threading
import time

import vintorel


def median_seconds(call, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


overhead = median_seconds(lambda: vintorel.fly(seconds=0, every=None), 300)
print(f"call overhead (zero-second flight): {overhead * 1e3:.3f} ms")

every_tick = median_seconds(lambda: vintorel.fly(seconds=10, every=1), 30)
one_row = median_seconds(lambda: vintorel.fly(seconds=10, every=None), 30)
print(f"10 s flight, 500 rows: {every_tick * 1e3:.2f} ms; 11 rows: {one_row * 1e3:.2f} ms")


def long_flight():
    vintorel.fly(seconds=20000, every=None)


sequential = median_seconds(lambda: (long_flight(), long_flight()), 3)


def on_two_threads():
    threads = [threading.Thread(target=long_flight) for _ in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


parallel = median_seconds(on_two_threads, 3)
print(f"two 20 000 s flights: one after the other {sequential:.3f} s, on two threads {parallel:.3f} s "
      f"({sequential / parallel:.2f}x)")
