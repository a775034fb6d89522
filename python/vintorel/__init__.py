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
import numbers
import os
from typing import Any, Dict, Iterable, List, Mapping, Optional, Sequence, Tuple

from . import _core

__all__ = ["inputs", "fly", "sweep", "envelope", "fit_motor", "Flight", "Rows"]


def _text(value: Any) -> str:
    """A Python value as the runner reads it from the command line."""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, numbers.Real):
        # repr is the shortest text that reads back to the same double; the runner then refuses
        # what is not finite, with its own message.
        value = float(value)
        return repr(value) if math.isfinite(value) else str(value)
    if isinstance(value, os.PathLike):
        return os.fsdecode(os.fspath(value))
    return str(value)


def _type_name(value: Any) -> str:
    return type(value).__name__


def _number(what: str, value: Any, whole: bool, none: bool = False) -> str:
    """A number argument as the runner's text ("" for an allowed None); the runner's own check then
    refuses what it refuses on the command line (a fraction where it wants a whole number, say)."""
    if value is None and none:
        return ""
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        wanted = "a whole number" if whole else "a number"
        raise TypeError(f"{what}: expected {wanted}{', or None' if none else ''}, got {_type_name(value)}")
    return _text(value)


def _path(what: str, value: Any) -> str:
    if isinstance(value, (str, os.PathLike)):
        return os.fsdecode(os.fspath(value))
    raise TypeError(f"{what}: expected a path (str or os.PathLike), got {_type_name(value)}")


def _value(what: str, name: str, value: Any) -> str:
    if isinstance(value, (bool, numbers.Real, str, os.PathLike)):
        return _text(value)
    raise TypeError(f"{what} {name}: expected a number, a bool, a string or a path, got {_type_name(value)}")


def _names(what: str, values: Any) -> List[str]:
    if isinstance(values, str):
        return [values]
    try:
        items = list(values)
    except TypeError:
        raise TypeError(f"{what}: expected a string or strings, got {_type_name(values)}") from None
    for item in items:
        if not isinstance(item, str):
            raise TypeError(f"{what}: expected strings, got {_type_name(item)}")
    return items


def _pairs(what: str, values: Optional[Mapping[str, Any]]) -> List[Tuple[str, str]]:
    if values is None:
        return []
    if not isinstance(values, Mapping):
        raise TypeError(f"{what}: expected a mapping of names to values, got {_type_name(values)}")
    for name in values:
        if not isinstance(name, str):
            raise TypeError(f"{what}: names are strings, got {_type_name(name)}")
    return [(name, _value(what, name, v)) for name, v in values.items()]


def _scripted(at: Any) -> List[str]:
    out = []
    for item in at or ():
        try:
            t, name, value = item
        except (TypeError, ValueError):
            raise TypeError(f"at: expected (seconds, name, value) items, got {item!r:.80}") from None
        if not isinstance(name, str):
            raise TypeError(f"at: names are strings, got {_type_name(name)}")
        out.append(f"{_number('at', t, whole=False)}:{name}={_value('at', name, value)}")
    return out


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


def _stats_from(value: Any) -> str:
    if isinstance(value, str):
        return value  # an event, or seconds as text
    return _number("stats_from", value, whole=False, none=True)


def _request(
    params, seconds, rate, at, until, every, columns, raw, ticks=None, stats_from=None
) -> "_core.FlyRequest":
    r = _core.FlyRequest()
    r.rate = _number("rate", rate, whole=True)
    r.ticks = _number("ticks", ticks, whole=True, none=True)
    r.seconds = _number("seconds", seconds, whole=False, none=True)
    r.params = _pairs("params", params)
    r.raw = _pairs("raw", raw)
    r.at = _scripted(at)
    r.until = _names("until", () if until is None else until)
    r.stats_from = _stats_from(stats_from)
    r.every = _number("every", every, whole=True, none=True)
    if columns is not None:
        r.columns = ",".join(_names("columns", columns))
    return r


def fly(
    params: Optional[Mapping[str, Any]] = None,
    seconds: Optional[float] = None,
    rate: int = 50,
    at: Iterable[Tuple[float, str, Any]] = (),
    until: Iterable[str] = (),
    every: Optional[int] = 1,
    columns: Optional[Sequence[str]] = None,
    raw: Optional[Mapping[str, Any]] = None,
    ticks: Optional[int] = None,
    stats_from: "Optional[float | str]" = None,
) -> Flight:
    """Flies the craft as ``vintorel-sim`` does and returns a :class:`Flight`.

    params:  inputs by name, in the panel's units (``--set``); ``raw``: stored as is (``--raw``).
    seconds: simulated time (``--seconds``), at most 9007199254740 s; None: 10 s, or ``ticks``.
    ticks:   fly this many ticks instead (``--ticks``); not with ``seconds``.
    rate:    ticks per second (1, 2, 5, 10, 20, 25, 40 or 50).
    at:      scripted changes ``(seconds, name, value)`` (``--at``).
    until:   stop conditions such as ``"battery-empty"`` (``--until``).
    every:   a row every N ticks (``--every``); None: one row per simulated second.
    columns: column names (``--columns``); None: the runner's default columns; ``["all"]``: all.
    stats_from: where the report's hold and wind statistics begin (``--stats-from``): seconds of
             simulated time, ``"hold-arrived"`` or ``"height-reached"``; None: from the start.

    Every argument is checked as the runner checks its option, with the runner's message. The rows
    are kept in memory: a flight that could keep more than 100 000 000 values (rows times columns,
    800 MB as float64) is refused before it flies.

    Raises KeyError for an unknown name, ValueError for a bad value or range, TypeError for an
    argument of the wrong type, OSError for files. The interpreter's lock is released while the
    craft flies; Ctrl-C stops it with KeyboardInterrupt.
    """
    report, rows, names = _core.fly(
        _request(params, seconds, rate, at, until, every, columns, raw, ticks, stats_from)
    )
    return Flight(report, rows, names)


def fit_motor(path: "str | os.PathLike[str]") -> Dict[str, Dict[str, Any]]:
    """Fits the cubics of a thrust-stand CSV file, as ``vintorel-sim fit-motor`` does.

    Returns one dict per quantity found ("lift", "torque", "propeller speed", "power") with
    ``member`` (the record's coefficients, e.g. "liftPoly"), ``coefficients`` (k3, k2, k1, k0),
    ``unit``, ``source`` (the columns it came from), ``duty``, ``measured``, ``residuals``,
    ``rmsResidual``, ``largestResidual``, ``largestAtDuty`` and ``rSquared``.
    Raises OSError when the file cannot be read, ValueError when its content is refused, TypeError
    when ``path`` is no path.
    """
    return _core.fit_motor(_path("fit_motor", path))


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
    cases: "Optional[str | os.PathLike[str]]" = None,
    jobs: Optional[int] = None,
    force: bool = False,
    **flight: Any,
) -> Rows:
    """Flies many cases, as ``vintorel-sim sweep`` does, and returns their report rows.

    vary:   ``{name: values}``; values a list, or the runner's text ``"1,2,5"`` / ``"1:12:1"``
            (FROM:TO:STEP). The first name changes slowest, the last fastest.
    cases:  a CSV file of cases (``--cases``): a header of names, one case a row.
    jobs:   cases flown at a time; None: every core this process may use.
    force:  fly more than 1 000 000 cases (``--force``).
    flight: the options of :func:`fly` that every case shares (params, seconds, ticks, rate, at,
            until, raw, stats_from); ``every`` and ``columns`` have no meaning for report rows.

    Each row is a dict: ``case`` (from 1), the varied values, the report's figures (None where a
    figure does not exist), ``warnings`` (a list of codes) and ``error`` (None when the case flew).
    Rows come in case order and equal the runner's, bit for bit.
    """
    unknown = set(flight) - {"params", "seconds", "ticks", "rate", "at", "until", "raw", "stats_from"}
    if unknown:
        raise TypeError(f"sweep() got unexpected options {sorted(unknown)}")
    if not isinstance(force, bool):
        raise TypeError(f"force: expected a bool, got {_type_name(force)}")
    if vary is not None and not isinstance(vary, Mapping):
        raise TypeError(f"vary: expected a mapping of names to values, got {_type_name(vary)}")
    r = _core.SweepRequest()
    r.flight = _request(
        flight.get("params"), flight.get("seconds"), flight.get("rate", 50), flight.get("at", ()),
        flight.get("until", ()), None, None, flight.get("raw"), flight.get("ticks"),
        flight.get("stats_from"),
    )
    r.vary = [_vary_text(str(name), values) for name, values in (vary or {}).items()]
    r.cases = "" if cases is None else _path("cases", cases)
    r.jobs = _number("jobs", jobs, whole=True, none=True)
    r.force = force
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
    the cable's forces, ``duty`` and ``tiltDuty``, ``power``, the tether's electrics; None where a
    quantity does not exist there), ``feasible`` (a bool) and ``infeasibleBy`` (why not, as the
    runner's column says it; None where feasible). With ``field`` (a quantity of ``--field``: "power",
    "tension", "voltage", or "maxWind", the largest steady wind in which the station's trim stays
    feasible, found by bisection and so slower) each row also holds it as ``value``, None where it
    does not exist, as the heat map shows it.
    """
    request = _request(params, 0, 50, (), (), None, None, raw)
    return Rows(_core.envelope(_range_text("span", span), _range_text("height", height), request, field or ""))
