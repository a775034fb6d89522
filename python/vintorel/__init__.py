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
    ``minimum``, ``maximum`` (the widget's range), ``lowest``, ``highest`` (the range a flight
    takes, as ``vintorel-sim --list`` shows it), ``start`` (the start value in the unit shown) and
    ``decimals`` (-1: kept as typed), in the order of ``vintorel-sim --list``."""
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


def _vary_text(name: str, values: Any) -> str:
    if isinstance(values, str):
        return f"{name}={values}"  # already "V1,V2" or "FROM:TO:STEP"
    if isinstance(values, range):
        values = list(values)
    try:
        items = list(values)
    except TypeError:
        items = [values]
    if not items:
        raise ValueError(f"vary {name}: no values")
    return f"{name}=" + ",".join(_text(v) for v in items)


def sweep(
    vary: Optional[Mapping[str, Any]] = None,
    cases: Optional[str] = None,
    jobs: Optional[int] = None,
    **flight: Any,
) -> Rows:
    """Flies many cases, as ``vintorel-sim sweep`` does, and returns their report rows.

    vary:   ``{name: values}``; values a list, or the runner's text ``"1,2,5"`` / ``"1:12:1"``
            (FROM:TO:STEP). The first name changes slowest, the last fastest.
    cases:  a CSV file of cases (``--cases``): a header of names, one case a row.
    jobs:   cases flown at a time; None: every core this process may use.
    flight: the options of :func:`fly` that every case shares (params, seconds, rate, at, until,
            raw); ``every`` and ``columns`` have no meaning for report rows.

    Each row is a dict: ``case`` (from 1), the varied values, the report's figures (None where a
    figure does not exist), ``warnings`` (a list of codes) and ``error`` (None when the case flew).
    Rows come in case order and equal the runner's, bit for bit.
    """
    unknown = set(flight) - {"params", "seconds", "rate", "at", "until", "raw"}
    if unknown:
        raise TypeError(f"sweep() got unexpected options {sorted(unknown)}")
    if jobs is not None and (isinstance(jobs, bool) or int(jobs) != jobs or jobs < 1):
        raise ValueError(f"jobs {jobs!r}: expected a whole number of 1 or more, or None")
    r = _core.SweepRequest()
    r.flight = _request(
        flight.get("params"), flight.get("seconds", 10), flight.get("rate", 50), flight.get("at", ()),
        flight.get("until", ()), None, None, flight.get("raw"),
    )
    r.vary = [_vary_text(str(name), values) for name, values in (vary or {}).items()]
    r.cases = "" if cases is None else str(cases)
    r.jobs = 0 if jobs is None else int(jobs)
    return Rows(_core.sweep(r))


def _range_text(what: str, value: Any) -> str:
    if isinstance(value, str):
        return value
    try:
        start, stop, step = value
    except (TypeError, ValueError):
        raise ValueError(f"{what}: expected (from, to, step) or 'FROM:TO:STEP'") from None
    return f"{_text(start)}:{_text(stop)}:{_text(step)}"


def envelope(
    span: Any = (0, 60, 5),
    height: Any = (5, 30, 5),
    params: Optional[Mapping[str, Any]] = None,
    raw: Optional[Mapping[str, Any]] = None,
    field: Optional[str] = None,
) -> Rows:
    """Where the tethered craft can hold station, as ``vintorel-sim envelope`` computes it.

    span, height: ``(from, to, step)`` in metres, or the runner's text ``"FROM:TO:STEP"``.
    params, raw:  the record's inputs, as for :func:`fly`.

    One dict per position, spans varying fastest, with the runner's columns (``span``, ``height``,
    the cable's forces, ``duty``, ``power``, the tether's electrics; None where a quantity does not
    exist there) and ``feasible`` (a bool). With ``field`` (a quantity of ``--field``: "power",
    "tension", "voltage", or "maxWind", the largest steady wind in which the station's trim stays
    feasible, found by bisection and so slower) each row also holds it as ``value``, None where it
    does not exist, as the heat map shows it.
    """
    request = _request(params, 0, 50, (), (), None, None, raw)
    return Rows(_core.envelope(_range_text("span", span), _range_text("height", height), request, field or ""))
