"""Vintorel from Python: fly the simulator's craft, sweep its inputs, map its tether envelope.

Names, units and meanings are those of the runner ``vintorel-sim``: a value in ``params`` goes
through the panel's conversion and rounding exactly as ``--set`` does, one in ``raw`` is stored as
is, as ``--raw`` does. Results equal the runner's bit for bit.

    >>> import vintorel
    >>> flight = vintorel.fly(params={"payloadMass": 8}, seconds=60, every=50)
    >>> flight.report["meanPowerW"]
    >>> flight.rows["positionZ"]          # a NumPy array, one value per row
    >>> flight.frame()                    # a pandas DataFrame, if pandas is installed
"""

from __future__ import annotations

import math
from typing import Any, Dict, Iterable, List, Mapping, Optional, Sequence, Tuple

from . import _core

__all__ = ["inputs", "fly", "sweep", "envelope", "fit_motor", "Flight", "Rows"]


def _text(value: Any) -> str:
    """A Python value as the runner reads it from the command line."""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, float):
        # repr is the shortest text that reads back to the same double; the runner then refuses
        # what is not finite, with its own message.
        return repr(value) if math.isfinite(value) else str(value)
    return str(value)


def _pairs(values: Optional[Mapping[str, Any]]) -> List[Tuple[str, str]]:
    return [(str(k), _text(v)) for k, v in (values or {}).items()]


def _frame(columns: Dict[str, Any]):
    try:
        import pandas
    except ImportError as error:  # pragma: no cover - depends on the machine
        raise ImportError("frame() needs pandas: apt-get install python3-pandas") from error
    return pandas.DataFrame(columns)


class Flight:
    """One flight: ``report`` (the dict ``--report`` writes), ``rows`` (a dict of NumPy arrays by
    column name, in ``columns`` order) and ``frame()`` (the rows as a pandas DataFrame)."""

    def __init__(self, report: dict, rows: dict, columns: List[str]):
        self.report = report
        self.rows = rows
        self.columns = columns

    def frame(self):
        """The rows as a pandas DataFrame, columns in the runner's order."""
        return _frame({name: self.rows[name] for name in self.columns})

    def __repr__(self) -> str:
        n = len(self.rows[self.columns[0]]) if self.columns else 0
        return f"<vintorel.Flight {n} rows, stopped by {self.report.get('stoppedBy')}>"


class Rows(list):
    """Rows of a study (a list of dicts, one per case, in case order) with ``frame()``."""

    def frame(self):
        """The rows as a pandas DataFrame."""
        try:
            import pandas
        except ImportError as error:  # pragma: no cover - depends on the machine
            raise ImportError("frame() needs pandas: apt-get install python3-pandas") from error
        return pandas.DataFrame(list(self))


def inputs() -> List[Dict[str, Any]]:
    """The catalogue of inputs: one dict per input with ``name``, ``label``, ``page``, ``unit``,
    ``minimum``, ``maximum``, ``start`` (the start value in the unit shown) and ``decimals``
    (-1: kept as typed), in the order of ``vintorel-sim --list``."""
    return _core.inputs()


def _request(params, seconds, rate, at, until, every, columns, raw) -> "_core.FlyRequest":
    r = _core.FlyRequest()
    r.rate = int(rate)
    r.seconds = float(seconds)
    r.params = _pairs(params)
    r.raw = _pairs(raw)
    r.at = [(float(t), str(name), _text(value)) for t, name, value in (at or ())]
    r.until = [str(u) for u in ([until] if isinstance(until, str) else (until or ()))]
    if every is None:
        r.every = 0
    else:
        if isinstance(every, bool) or int(every) != every or every < 1:
            raise ValueError(f"every {every!r}: expected a whole number of 1 or more, or None")
        r.every = int(every)
    if columns is not None:
        if isinstance(columns, str):
            columns = columns.split(",")
        r.columns = [str(c) for c in columns]
    return r


def fly(
    params: Optional[Mapping[str, Any]] = None,
    seconds: float = 10,
    rate: int = 50,
    at: Iterable[Tuple[float, str, Any]] = (),
    until: Iterable[str] = (),
    every: Optional[int] = 1,
    columns: Optional[Sequence[str]] = None,
    raw: Optional[Mapping[str, Any]] = None,
) -> Flight:
    """Flies the craft as ``vintorel-sim`` does and returns a :class:`Flight`.

    params:  inputs by name, in the panel's units (``--set``); ``raw``: stored as is (``--raw``).
    seconds: simulated time; rate: ticks per second (1, 2, 5, 10, 20, 25, 40 or 50).
    at:      scripted changes ``(seconds, name, value)`` (``--at``).
    until:   stop conditions such as ``"battery-empty"`` (``--until``).
    every:   a row every N ticks (``--every``); None: one row per simulated second.
    columns: column names (``--columns``); None: the runner's default columns; ``["all"]``: all.

    Raises KeyError for an unknown name, ValueError for a bad value or range, OSError for files.
    The interpreter's lock is released while the craft flies.
    """
    report, rows, names = _core.fly(_request(params, seconds, rate, at, until, every, columns, raw))
    return Flight(report, rows, names)


def fit_motor(path: str) -> Dict[str, Dict[str, Any]]:
    """Fits the cubics of a thrust-stand CSV file, as ``vintorel-sim fit-motor`` does.

    Returns one dict per quantity found ("lift", "torque", "propeller speed", "power") with
    ``member`` (the record's coefficients, e.g. "liftPoly"), ``coefficients`` (k3, k2, k1, k0),
    ``unit``, ``source`` (the columns it came from), ``duty``, ``measured``, ``residuals``,
    ``rmsResidual``, ``largestResidual``, ``largestAtDuty`` and ``rSquared``.
    Raises OSError when the file cannot be read, ValueError when its content is refused.
    """
    return _core.fit_motor(str(path))
