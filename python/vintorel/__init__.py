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

import html
import math
import numbers
import os
from typing import Any, Dict, Iterable, List, Mapping, Optional, Sequence, Tuple

try:
    import numpy  # noqa: F401  (the compiled core returns NumPy arrays)
except ImportError as _missing:  # pragma: no cover - depends on the interpreter
    raise ImportError(
        "vintorel needs NumPy, which this interpreter lacks: use Debian's /usr/bin/python3 with the "
        "package python3-numpy (apt-get install python3-numpy), or a venv made with "
        "'/usr/bin/python3 -m venv --system-site-packages'"
    ) from _missing

from . import _core

__all__ = [
    "inputs",
    "columns",
    "fly",
    "sweep",
    "sweep_arguments",
    "merge",
    "envelope",
    "polar",
    "fit_motor",
    "Flight",
    "Rows",
    "Report",
]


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


def _units_of(names: Iterable[str], of_columns: bool = True) -> Dict[str, str]:
    """The units of those names that are inputs (as typed) or, with `of_columns`, per-tick columns
    (SI, which wins: a flight's rows are in it)."""
    known = {i["name"]: i["unit"] for i in _core.inputs()}
    if of_columns:
        known.update({c["name"]: c["unit"] for c in _core.columns()})
    return {name: known[name] for name in names if name in known}


def _with_units(frame, names: Iterable[str], of_columns: bool = True):
    """The frame with ``attrs["units"]``: {column: unit} for the columns whose unit is known."""
    frame.attrs["units"] = _units_of(names, of_columns)
    return frame


def _html_cell(value: Any) -> str:
    if isinstance(value, float):
        return html.escape(repr(value) if math.isfinite(value) else str(value))
    if isinstance(value, (list, tuple)):
        return html.escape(", ".join(str(v) for v in value))
    return html.escape("" if value is None else str(value))


def _html_table(header: Sequence[str], rows: Iterable[Sequence[Any]], caption: str = "") -> str:
    """A plain HTML table for a notebook; a row of "…" cells stands for rows left out."""
    out = ["<table>"]
    if caption:
        out.append(f"<caption>{html.escape(caption)}</caption>")
    out.append("<tr>" + "".join(f"<th>{html.escape(h)}</th>" for h in header) + "</tr>")
    for row in rows:
        out.append("<tr>" + "".join(f"<td>{_html_cell(v)}</td>" for v in row) + "</tr>")
    out.append("</table>")
    return "".join(out)


def _shown(count: int, edge: int = 5) -> List[Optional[int]]:
    """Row indices a notebook shows: all of a short table, the first and last `edge` of a long one
    with None for the gap."""
    if count <= 2 * edge:
        return list(range(count))
    return list(range(edge)) + [None] + list(range(count - edge, count))


class Report(dict):
    """A flight's report: the dict ``--report`` writes (keys carry their units: ``meanPowerW``),
    shown as a table in a notebook."""

    def _repr_html_(self) -> str:
        return _html_table(["key", "value"], self.items(), "report")


class Flight:
    """One flight: ``report`` (the dict ``--report`` writes), ``rows`` (a dict of NumPy arrays by
    column name, in ``columns`` order), ``times`` (each row's simulated time in s, whatever the
    columns) and ``frame()`` (the rows as a pandas DataFrame indexed by that time)."""

    def __init__(self, report: dict, rows: dict, columns: List[str], times: Any = None):
        self.report = Report(report)
        self.rows = rows
        self.columns = columns
        self.times = times

    def frame(self):
        """The rows as a pandas DataFrame, columns in the runner's order, indexed by the simulated
        time in seconds (the index is named "time"); ``attrs["units"]`` gives each column's unit
        (SI, as :func:`columns` lists it)."""
        frame = _frame({name: self.rows[name] for name in self.columns})
        if self.times is not None:
            import pandas

            frame.index = pandas.Index(self.times, name="time")
        return _with_units(frame, self.columns)

    def __repr__(self) -> str:
        n = len(self.rows[self.columns[0]]) if self.columns else 0
        return f"<vintorel.Flight {n} rows, stopped by {self.report.get('stoppedBy')}>"

    def _repr_html_(self) -> str:
        n = len(self.rows[self.columns[0]]) if self.columns else 0
        units = _units_of(self.columns)
        header = [f"{c}, {units[c]}" if units.get(c, "1") != "1" else c for c in self.columns]
        shown = [
            ["…"] * len(self.columns) if i is None else [float(self.rows[c][i]) for c in self.columns]
            for i in _shown(n)
        ]
        return _html_table(header, shown, f"{n} rows, stopped by {self.report.get('stoppedBy')}") + (
            self.report._repr_html_()
        )


class Rows(list):
    """Rows of a study (a list of dicts, one per case, in case order) with ``frame()``."""

    def frame(self):
        """The rows as a pandas DataFrame; ``attrs["units"]`` gives the varied inputs' units. Rows of
        a sweep also get a boolean column ``warn_<code>`` for every warning code (``-`` written
        ``_``: ``warn_cannot_lift``), true where the case's ``warnings`` hold it, beside the
        ``warnings`` list itself."""
        try:
            import pandas
        except ImportError as error:  # pragma: no cover - depends on the machine
            raise ImportError("frame() needs pandas: apt-get install python3-pandas") from error
        frame = pandas.DataFrame(list(self))
        if "warnings" in frame.columns:
            for code in _core.warning_codes():
                frame[_warning_column(code)] = [code in (w or ()) for w in frame["warnings"]]
        # A report key names its unit itself (meanPowerW) and may share a member's name with
        # another meaning: only the varied inputs' units are added.
        return _with_units(frame, frame.columns, of_columns=False)

    def _repr_html_(self) -> str:
        header: List[str] = []
        for row in self:
            header.extend(k for k in row if k not in header)
        shown = [
            ["…"] * len(header) if i is None else [self[i].get(k) for k in header] for i in _shown(len(self))
        ]
        return _html_table(header, shown, f"{len(self)} rows")


def _warning_column(code: str) -> str:
    return "warn_" + code.replace("-", "_")


def inputs() -> List[Dict[str, Any]]:
    """The catalogue of inputs: one dict per input with ``name``, ``label``, ``page``, ``unit``,
    ``minimum``, ``maximum`` (the widget's range), ``lowest``, ``highest`` (the range a flight
    takes, as ``vintorel-sim --list`` shows it), ``start`` (the start value in the unit shown) and
    ``decimals`` (-1: kept as typed), in the order of ``vintorel-sim --list``.

    These are the names ``params`` takes (members of the record without a panel input take SI,
    as ``vintorel-sim --list`` shows them below the panel's). The cubics of the duty (liftPoly,
    torquePoly, propSpeedPoly, powerPoly) take their four coefficients highest power first:
    ``liftPoly[0]`` is k3, the cubic term, ``liftPoly[3]`` k0, the constant."""
    return _core.inputs()


def columns() -> List[Dict[str, Any]]:
    """Every column ``columns=`` takes, in the order of ``["all"]``, as ``vintorel-sim
    --list-columns`` shows it: one dict per column with ``name``, ``unit`` (the unit of its rows,
    SI), ``raw_unit`` (as stored, ``--units raw``) and ``default`` (one of the default columns)."""
    return _core.columns()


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
    sample_seconds: Optional[float] = None,
) -> Flight:
    """Flies the craft as ``vintorel-sim`` does and returns a :class:`Flight`.

    params:  inputs by name, in the panel's units (``--set``); ``raw``: stored as is (``--raw``).
             The names are those of :func:`inputs` and ``vintorel-sim --list``; a cubic's
             coefficients come highest power first (``liftPoly[0]`` is k3, the cubic term).
    seconds: simulated time (``--seconds``), at most 9007199254740 s; None: 10 s, or ``ticks``.
    ticks:   fly this many ticks instead (``--ticks``); not with ``seconds``.
    rate:    ticks per second (1, 2, 5, 10, 20, 25, 40 or 50).
    at:      scripted changes ``(seconds, name, value)`` (``--at``).
    until:   stop conditions such as ``"battery-empty"`` (``--until``).
    every:   a row every N ticks (``--every``), the first and the last row always kept; the
             default 1 keeps every tick, ``rate`` rows a simulated second (50 at the default
             rate); None: one row per simulated second, as the runner's default.
    sample_seconds: a row every S seconds of simulated time whatever the ``rate``: ``every`` is
             then S × rate ticks, which must be a whole number; not with ``every``.
    columns: column names (``--columns``); None: the runner's default columns (tick, time,
             positionX/Y/Z, velocityX/Y/Z, bodyVelocityX/Y/Z, pitchDeg, rollDeg, uprightDeg,
             headingDeg, tiltAngle, powerAverage, energyTotalWh, battery, and cableTension when the
             cable takes part); ``["all"]``: all. Names are those of ``vintorel-sim --columns``:
             the members of the record (``vintorel.inputs()`` lists the panel's), tick, time,
             battery and the derived columns.
    stats_from: where the report's hold and wind statistics begin (``--stats-from``): seconds of
             simulated time, ``"hold-arrived"`` or ``"height-reached"``; None: from the start.

    Every argument is checked as the runner checks its option, with the runner's message. The rows
    are kept in memory: a flight that could keep more than 100 000 000 values (rows times columns,
    800 MB as float64) is refused before it flies.

    The report (``Flight.report``, as ``--report`` writes it) holds, in this order: the figures of
    ``vintorel-sim sweep``'s columns, each key ending in its unit (``simulatedSeconds`` and ``…S``
    in s, ``…W`` in W, ``…Wh`` in Wh, ``…M`` in m, ``…N`` in N, ``…V`` in V, ``…A`` in A,
    ``…Percent`` in %, ``…Kg`` in kg, ``…Deg`` in degrees, ``…MS`` in m/s; ``ticks`` and the
    ``…Ticks``, ``…Steps``, ``…Iterations``, ``…Misses`` and ``guardKeptValues`` counts;
    ``thrustToWeight`` and ``controllerThrustToWeight`` ratios, ``packPeakCRate`` in 1/h;
    ``canLift`` and ``leftGround`` bools; ``stoppedBy`` and ``packLimitedBy`` codes), then ``warnings``: a list of dicts with the code, when it first held (s) and its
    message. ``list(flight.report)`` gives the keys of this build.

    Every argument is checked as the runner checks its option, with the runner's message. The rows
    are kept in memory: a flight that could keep more than 100 000 000 values (rows times columns,
    800 MB as float64) is refused before it flies.

    Raises KeyError for an unknown name, ValueError for a bad value or range, TypeError for an
    argument of the wrong type, OSError for files. The interpreter's lock is released while the
    craft flies; Ctrl-C stops it with KeyboardInterrupt.
    """
    if sample_seconds is not None:
        every = _every_of(sample_seconds, rate, every)
    report, rows, names, times = _core.fly(
        _request(params, seconds, rate, at, until, every, columns, raw, ticks, stats_from)
    )
    return Flight(report, rows, names, times)


def _every_of(sample_seconds: Any, rate: Any, every: Any) -> Optional[int]:
    """``sample_seconds`` as ticks at ``rate``; a fraction of a tick is refused, not rounded."""
    if every not in (1, None):
        raise TypeError("every and sample_seconds exclude each other")
    text = _number("sample_seconds", sample_seconds, whole=False)
    _number("rate", rate, whole=True)
    ticks = float(sample_seconds) * int(rate)
    if not math.isfinite(ticks) or ticks < 1 or ticks != math.floor(ticks):
        raise ValueError(
            f"sample_seconds {text}: not a whole number of ticks at {int(rate)} ticks per second "
            f"(a tick is {1 / int(rate):g} s)"
        )
    return int(ticks)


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


_FLIGHT_OPTIONS = {"params", "seconds", "ticks", "rate", "at", "until", "raw", "stats_from"}


def _plain(value: Any) -> Any:
    """A NumPy scalar (a DataFrame's cell) as the Python value it holds."""
    item = getattr(value, "item", None)
    return item() if item is not None and type(value).__module__ == "numpy" else value


def _case_table(cases: Any) -> Tuple[List[str], List[List[str]]]:
    """Cases as data: a list of dicts (one case each, the same names in each) or a DataFrame (a
    column a name, a row a case), as the names and the value texts the runner would read."""
    if hasattr(cases, "itertuples") and hasattr(cases, "columns"):
        names = [str(n) for n in cases.columns]
        rows = [list(row) for row in cases.itertuples(index=False, name=None)]
    else:
        if isinstance(cases, Mapping) or not isinstance(cases, (list, tuple)):
            raise TypeError(
                f"cases: expected a path, a list of dicts or a DataFrame, got {_type_name(cases)}"
            )
        names, rows = [], []
        for i, case in enumerate(cases):
            if not isinstance(case, Mapping):
                raise TypeError(f"cases[{i}]: expected a dict of names to values, got {_type_name(case)}")
            if i == 0:
                names = [n for n in case]
            elif set(case) != set(names):
                raise ValueError(
                    f"cases[{i}]: names {sorted(map(str, case))} differ from those of cases[0] {sorted(names)}"
                )
            rows.append([case[n] for n in names])
        for name in names:
            if not isinstance(name, str):
                raise TypeError(f"cases: names are strings, got {_type_name(name)}")
    return names, [[_value(f"cases[{i}]", n, _plain(v)) for n, v in zip(names, row)] for i, row in enumerate(rows)]


def _runner_options(vary: Any, cases: Any, flight: Mapping[str, Any]) -> List[Tuple[str, str]]:
    """The options of ``vintorel-sim sweep`` that fly the same cases, in the order
    :func:`sweep_arguments` gives them (without ``--``); cases as data as ``("cases", "")``."""
    out: List[Tuple[str, str]] = []
    if flight.get("rate") is not None:
        out.append(("rate", _number("rate", flight["rate"], whole=True)))
    if flight.get("ticks") is not None:
        out.append(("ticks", _number("ticks", flight["ticks"], whole=True)))
    if flight.get("seconds") is not None:
        out.append(("seconds", _number("seconds", flight["seconds"], whole=False)))
    out += [("set", f"{n}={v}") for n, v in _pairs("params", flight.get("params"))]
    out += [("raw", f"{n}={v}") for n, v in _pairs("raw", flight.get("raw"))]
    out += [("at", text) for text in _scripted(flight.get("at"))]
    until = flight.get("until")
    out += [("until", code) for code in _names("until", () if until is None else until)]
    if flight.get("stats_from") is not None:
        out.append(("stats-from", _stats_from(flight["stats_from"])))
    out += [("vary", _vary_text(str(n), v)) for n, v in (vary or {}).items()]
    if cases is not None:
        out.append(("cases", _path("cases", cases) if isinstance(cases, (str, os.PathLike)) else ""))
    return out


def _sweep_request(vary, cases, jobs, force, flight, shard=None, out=None, table=None) -> "_core.SweepRequest":
    unknown = set(flight) - _FLIGHT_OPTIONS
    if unknown:
        raise TypeError(f"sweep() got unexpected options {sorted(unknown)}")
    if not isinstance(force, bool):
        raise TypeError(f"force: expected a bool, got {_type_name(force)}")
    if vary is not None and not isinstance(vary, Mapping):
        raise TypeError(f"vary: expected a mapping of names to values, got {_type_name(vary)}")
    r = _core.SweepRequest()
    r.flight = _request(
        flight.get("params"), flight.get("seconds"), 50 if flight.get("rate") is None else flight["rate"],
        flight.get("at", ()), flight.get("until", ()), None, None, flight.get("raw"), flight.get("ticks"),
        flight.get("stats_from"),
    )
    r.vary = [_vary_text(str(name), values) for name, values in (vary or {}).items()]
    if table is not None:
        r.case_names, r.case_rows, r.case_origins = table
    elif isinstance(cases, (str, os.PathLike)):
        r.cases = _path("cases", cases)
    elif cases is not None:
        r.case_names, r.case_rows = _case_table(cases)
    r.jobs = _number("jobs", jobs, whole=True, none=True)
    r.force = force
    if shard is not None:
        r.shard = _shard_text(shard)
    if out is not None:
        r.out = _path("out", out)
    r.identity = _runner_options(vary, cases, flight)
    return r


def _shard_text(shard: Any) -> str:
    if isinstance(shard, str):
        return shard
    try:
        k, n = shard
    except (TypeError, ValueError):
        raise TypeError(f"shard: expected (k, n) or 'K/N', got {shard!r:.80}") from None
    return f"{_number('shard', k, whole=True)}/{_number('shard', n, whole=True)}"


def sweep(
    vary: Optional[Mapping[str, Any]] = None,
    cases: Any = None,
    jobs: Optional[int] = None,
    force: bool = False,
    *,
    shard: "Optional[Tuple[int, int] | str]" = None,
    out: "Optional[str | os.PathLike[str]]" = None,
    client: Any = None,
    timeout: Optional[float] = None,
    progress: Any = None,
    **flight: Any,
) -> Rows:
    """Flies many cases, as ``vintorel-sim sweep`` does, and returns their report rows.

    vary:   ``{name: values}``; values a list, or the runner's text ``"1,2,5"`` / ``"1:12:1"``
            (FROM:TO:STEP). The first name changes slowest, the last fastest.
    cases:  the cases one by one, instead of ``vary``: a CSV file (``--cases``: a header of names,
            one case a row), a list of dicts (``[{"payloadMass": 2, "targetHeight": 1}, …]``, the
            same names in each) or a pandas DataFrame (a column a name, a row a case). All three
            give the same rows for the same values.
    jobs:   cases flown at a time (on each worker with ``client``); None: every core there.
    force:  fly more than 1 000 000 cases (``--force``).
    shard:  ``(k, n)``: only shard k of n, the cases k, k + n, … (``--shard K/N``).
    out:    also write the rows to this file as the runner writes them; with ``shard``, in the
            shard format ``vintorel-sim sweep --merge`` and :func:`merge` read (its first line
            names the sweep by the options :func:`sweep_arguments` gives, so a shard flown here
            merges with the others flown by the runner with those arguments). The file is put in
            place whole when every row is there; a refused sweep writes nothing.
    client: a ``dask.distributed.Client`` (or a scheduler's address, "tcp://host:8786"): the
            cases go to its workers in batches, and the rows come back in case order, equal to a
            local sweep's bit for bit. The workers need ``vintorel`` importable. A batch on a
            worker that dies is flown again elsewhere; Ctrl-C cancels the batches.
    timeout: with ``client``, the seconds to wait for the next batch before TimeoutError.
    progress: with ``client``: None shows "sweep: N of M cases" on standard error when it is a
            terminal, False never, True always; a callable is called ``progress(done, total)``
            with case counts as the batches finish.
    flight: the options of :func:`fly` that every case shares (params, seconds, ticks, rate, at,
            until, raw, stats_from); ``every`` and ``columns`` have no meaning for report rows.

    Each row is a dict: ``case`` (from 1), the varied values, the report's figures (the keys
    :func:`fly` lists, with their units; None where a figure does not exist), ``warnings`` (a list
    of codes) and ``error`` (None when the case flew). ``Rows.frame()`` adds a boolean column
    ``warn_<code>`` per warning code. Rows come in case order and equal the runner's, bit for bit.

    Raises KeyError for an unknown name, ValueError for a bad value (a shard out of range among
    them), OSError for files and for a client that cannot be reached, TypeError for an argument
    of the wrong type.
    """
    if client is not None:
        if shard is not None or out is not None:
            raise TypeError("client: the cluster flies every case; shard and out are for one machine")
        return _sweep_on_cluster(client, vary, cases, jobs, force, flight, timeout, progress)
    return Rows(_core.sweep(_sweep_request(vary, cases, jobs, force, flight, shard, out)))


def sweep_arguments(vary: Optional[Mapping[str, Any]] = None, cases: Any = None, **flight: Any) -> List[str]:
    """The arguments of ``vintorel-sim sweep`` that fly the same cases as :func:`sweep` with these
    arguments, and name the same sweep in a shard's first line: add ``--shard K/N`` to fly the
    other shards with the runner. Cases as data have no file for the command line: TypeError."""
    if cases is not None and not isinstance(cases, (str, os.PathLike)):
        raise TypeError("sweep_arguments: cases as data have no file the runner could read; write them to one")
    _sweep_request(vary, cases, None, False, flight)  # checked as sweep() checks them
    return [text for name, value in _runner_options(vary, cases, flight) for text in ("--" + name, value)]


def _csv_cell(text: str) -> Any:
    """A cell of the runner's sweep CSV as a row of :func:`sweep` holds it."""
    if text == "":
        return None
    if text in ("true", "false"):
        return text == "true"
    try:
        return float(text)
    except ValueError:
        return text


def merge(files: Iterable["str | os.PathLike[str]"], out: "Optional[str | os.PathLike[str]]" = None) -> Rows:
    """Merges the outputs of shards 1 … n of one sweep, flown here with ``sweep(shard=…, out=…)``
    or by ``vintorel-sim sweep --shard K/N``, as ``vintorel-sim sweep --merge`` does, and returns
    the rows in case order, as :func:`sweep` returns them. ``out``: also write the merged CSV,
    byte for byte the runner's. A shard cut short, changed, given twice or missing is refused
    with the runner's message (ValueError); a file that cannot be read raises OSError."""
    import csv
    import io

    if isinstance(files, (str, os.PathLike)):
        files = [files]
    paths = [_path("merge", f) for f in files]
    text = _core.merge(paths, "" if out is None else _path("out", out))
    rows = Rows()
    for record in csv.DictReader(io.StringIO(text)):
        row = {name: _csv_cell(value) for name, value in record.items()}
        row["case"] = int(record["case"])
        row["warnings"] = record["warnings"].split(";") if record["warnings"] else []
        row["error"] = record["error"] or None
        rows.append(row)
    return rows


# ---- On a Dask cluster ---------------------------------------------------------------------


def _connected(client: Any, timeout: Optional[float]) -> Any:
    """The client, or one to the scheduler at the address given; ConnectionError when there is
    none to reach."""
    if isinstance(client, str):
        try:
            import distributed
        except ImportError as error:  # pragma: no cover - depends on the machine
            raise ImportError("client: needs Dask: apt-get install python3-distributed") from error
        try:
            return distributed.Client(client, timeout=timeout or 10)
        except OSError as error:
            raise ConnectionError(f"client {client}: cannot reach the scheduler: {error}") from error
    status = getattr(client, "status", None)
    if not hasattr(client, "submit") or status is None:
        raise TypeError(f"client: expected a dask.distributed.Client, got {_type_name(client)}")
    if status not in ("running", "connecting"):
        raise ConnectionError(f"client: not connected to a scheduler (status {status})")
    return client


def _worker_count(client: Any) -> int:
    try:
        return max(1, len(client.scheduler_info().get("workers", {})))
    except OSError as error:
        raise ConnectionError(f"client: cannot reach the scheduler: {error}") from error


def _show_progress(progress: Any, what: str):
    import sys

    if callable(progress):
        return progress
    if progress is False or (progress is None and not sys.stderr.isatty()):
        return None

    def show(done: int, total: int) -> None:
        end = "\n" if done == total else ""
        print(f"\r{what}: {done} of {total} cases", end=end, file=sys.stderr, flush=True)

    return show


def _gather(client: Any, tasks: List[Tuple[Any, ...]], sizes: List[int], timeout, progress) -> List[Any]:
    """Each task's result, in task order; progress in cases as the tasks finish. Ctrl-C, a timeout
    or an error cancels what is left."""
    import distributed

    futures = [client.submit(fn, *args, pure=False) for fn, *args in tasks]
    size_of = {f.key: n for f, n in zip(futures, sizes)}
    total, done = sum(sizes), 0
    try:
        pending = set(futures)
        while pending:
            try:
                finished, pending = distributed.wait(pending, timeout=timeout, return_when="FIRST_COMPLETED")
            except TimeoutError:
                raise TimeoutError(
                    f"client: no batch finished in {timeout} s; {len(pending)} of {len(futures)} still out"
                ) from None
            for f in finished:
                if f.status == "error":
                    f.result()  # raises the worker's exception, as the local call would
                done += size_of[f.key]
                if progress:
                    progress(done, total)
        return [f.result(timeout=timeout) for f in futures]
    except BaseException:
        client.cancel(futures)
        raise


def _fly_batch(options: Dict[str, Any], shard: str) -> List[dict]:
    """On a worker: one batch of a sweep, the cases of one shard."""
    return list(_core.sweep(_sweep_request(shard=shard, **options)))


def _on_cluster(work):
    """``work(client, timeout, progress)`` with a connected client; one made from an address is
    closed after it."""

    def run(client, *args):
        connected = _connected(client, args[-2])
        try:
            return work(connected, *args)
        finally:
            if connected is not client:
                connected.close()

    return run


@_on_cluster
def _sweep_on_cluster(client, vary, cases, jobs, force, flight, timeout, progress) -> Rows:
    request = _sweep_request(vary, cases, jobs, force, flight)  # refused here, before any batch
    from_file = bool(request.cases)
    found = _core.sweep_cases(request, from_file)
    count = found["count"]
    options = dict(vary=vary, cases=None if from_file else cases, jobs=jobs, force=force, flight=flight)
    if from_file:  # the workers may not see the client's files: they get the cases themselves
        options["table"] = (found["names"], found["rows"], found["origins"])
    # Round robin batches, a few a worker, so that a dead worker's share is small and the batches
    # of cases that grow longer along an axis take about the same time.
    batches = max(1, min(count, 4 * _worker_count(client)))
    sizes = [(count - k) // batches + 1 for k in range(1, batches + 1)]
    parts = _gather(
        client, [(_fly_batch, options, f"{k}/{batches}") for k in range(1, batches + 1)], sizes,
        timeout, _show_progress(progress, "sweep"),
    )
    rows: List[Any] = [None] * count
    for k, part in enumerate(parts, 1):
        for i, row in enumerate(part):
            rows[k - 1 + i * batches] = row
    if any(row is None or row["case"] != c for c, row in enumerate(rows, 1)):
        raise RuntimeError("client: the batches came back without some cases")  # pragma: no cover
    return Rows(rows)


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
    *,
    client: Any = None,
    timeout: Optional[float] = None,
    progress: Any = None,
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

    client, timeout, progress: as for :func:`sweep`; the rows of heights go to the workers in
    batches and come back in grid order, equal to the local envelope's bit for bit.
    """
    request = _request(params, 0, 50, (), (), None, None, raw)
    spans, heights = _range_text("span", span), _range_text("height", height)
    if client is not None:
        return _envelope_on_cluster(client, spans, heights, params, raw, field, timeout, progress)
    return Rows(_core.envelope(spans, heights, request, field or ""))


def polar(
    speeds: Any = (0, 20, 1),
    heading: float = 0,
    params: Optional[Mapping[str, Any]] = None,
    raw: Optional[Mapping[str, Any]] = None,
    *,
    span: Optional[float] = None,
    height: Optional[float] = None,
) -> Rows:
    """Power against airspeed, as ``vintorel-sim polar`` computes it: the craft trimmed in steady
    level flight at each airspeed, with the forces the flight applies (the rotors in moving air and
    the body's drag by areas under their switches, ``realisticModels`` among them).

    speeds:       ``(from, to, step)`` in m/s, or the runner's text ``"FROM:TO:STEP"``.
    heading:      deg from world X: the direction of flight, or on the tether the one the wind
                  blows towards.
    params, raw:  the record's inputs, as for :func:`fly`. With ``cableConnected`` the craft is held
                  still at a station (``span``, ``height`` in m; without them the record's position)
                  in a wind of each speed, the cable pulling as the flight's cable does.

    One dict per speed with ``speed``, ``feasible`` (a bool), ``reason`` (why not: ``"tilt"``,
    ``"lift"``, ``"descend"``, ``"reach"``, ``"electrics"``, ``"unsolved"``; None where feasible),
    the trim's ``fixedDuty``, ``tiltDuty``, ``tiltDeg`` (the tilting pair from vertical),
    ``pitchDeg``, ``yawDeg``, ``power`` (W), ``thrust``, ``rotorDrag``, ``bodyDrag`` (N; None where
    no trim balances), the cable's pull, and the marks ``bestEndurance`` (least power),
    ``bestRange`` (least power per speed) and ``largest`` (the largest feasible speed), each true in
    one row at most. A speed the controller cannot fly is a row with ``feasible`` false, never a
    wrong trim.

    Raises ValueError for bad speeds or inputs, KeyError for an unknown name.
    """
    request = _request(params, 0, 50, (), (), None, None, raw)
    return Rows(_core.polar(_range_text("speeds", speeds), float(heading), span, height, request))


def _envelope_rows(spans: str, heights: str, params, raw, field, first: int, count: int) -> List[dict]:
    """On a worker: ``count`` rows of heights of an envelope, from the ``first``."""
    request = _request(params, 0, 50, (), (), None, None, raw)
    return list(_core.envelope(spans, heights, request, field or "", first, count))


@_on_cluster
def _envelope_on_cluster(client, spans, heights, params, raw, field, timeout, progress) -> Rows:
    # Refused here, before any batch: the first row of heights is computed on this machine.
    first = _envelope_rows(spans, heights, params, raw, field, 0, 1)
    across, up = len(_core.axis("span", spans)), len(_core.axis("height", heights))
    batches = max(1, min(up - 1, 4 * _worker_count(client)))
    bounds = [1 + (up - 1) * k // batches for k in range(batches + 1)]
    tasks = [
        (_envelope_rows, spans, heights, params, raw, field, lo, hi - lo)
        for lo, hi in zip(bounds, bounds[1:]) if hi > lo
    ]
    shown = _show_progress(progress, "envelope")
    if shown:
        shown(across, across * up)
    report = (lambda done, total: shown(done + across, total + across)) if shown else None
    parts = _gather(client, tasks, [across * (t[7]) for t in tasks], timeout, report)
    return Rows(first + [row for part in parts for row in part])
