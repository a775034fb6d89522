"""The module against the runner: the same inputs give the same rows and report, bit for bit."""

import csv
import io
import json
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import textwrap
import time

import numpy
import pytest

import vintorel

SIM = os.environ["VINTOREL_SIM"]


def run_sim(*args):
    done = subprocess.run([SIM, *args], capture_output=True, text=True, check=True, timeout=300)
    return done.stdout


def csv_columns(text):
    rows = list(csv.reader(io.StringIO(text)))
    header, body = rows[0], rows[1:]
    return header, {name: [float(r[i]) if r[i] else numpy.nan for r in body] for i, name in enumerate(header)}


FLIGHTS = [
    pytest.param(
        dict(params={"payloadMass": 8}, seconds=30, every=None),
        ["--seconds", "30", "--set", "payloadMass=8"],
        id="free-hover",
    ),
    pytest.param(
        dict(
            params={"cableConnected": True},
            seconds=40,
            every=250,
            at=[(5, "targetHeight", 10)],
            columns=["time", "positionZ", "cableSpan", "cableTension", "battery"],
        ),
        [
            "--seconds", "40", "--set", "cableConnected=true", "--every", "250",
            "--at", "5:targetHeight=10", "--columns", "time,positionZ,cableSpan,cableTension,battery",
        ],
        id="tethered-climb",
    ),
    pytest.param(
        dict(rate=10, ticks=None, seconds=12.5, raw={"gravity": 0.1}, every=3, until=["touched-down"]),
        ["--rate", "10", "--seconds", "12.5", "--raw", "gravity=0.1", "--every", "3", "--until", "touched-down"],
        id="raw-and-until",
    ),
    pytest.param(
        dict(ticks=75, rate=25, every=25, columns="tick,time,positionZ"),
        ["--ticks", "75", "--rate", "25", "--every", "25", "--columns", "tick,time,positionZ"],
        id="ticks",
    ),
    pytest.param(
        dict(params={"positionHold": True, "holdX": 20}, seconds=30, every=250, stats_from="hold-arrived"),
        ["--seconds", "30", "--set", "positionHold=true", "--set", "holdX=20", "--every", "250",
         "--stats-from", "hold-arrived"],
        id="stats-from-arrival",
    ),
    pytest.param(
        dict(seconds=20, every=250, stats_from=12.5),
        ["--seconds", "20", "--every", "250", "--stats-from", "12.5"],
        id="stats-from-time",
    ),
    # The start as the flight's inputs, as a parameter file or the report window sets them.
    pytest.param(
        dict(params={"positionHold": True, "holdX": 20, "statsFromEvent": 1}, seconds=30, every=250),
        ["--seconds", "30", "--set", "positionHold=true", "--set", "holdX=20", "--every", "250",
         "--stats-from", "hold-arrived"],
        id="stats-from-inputs",
    ),
]


@pytest.mark.parametrize("kwargs,args", FLIGHTS)
def test_fly_equals_runner(kwargs, args, tmp_path):
    flight = vintorel.fly(**kwargs)
    report_path = tmp_path / "report.json"
    header, columns = csv_columns(run_sim(*args, "--report", str(report_path)))
    assert flight.columns == header
    for name in header:
        assert numpy.array_equal(flight.rows[name], numpy.array(columns[name]), equal_nan=True), name
    expected = json.loads(report_path.read_text())
    assert flight.report == expected


@pytest.mark.parametrize(
    "kwargs,error,text",
    [
        (dict(params={"noSuchInput": 1}), KeyError, "unknown name"),
        (dict(params={"payloadMass": "heavy"}), ValueError, "expected a finite number"),
        (dict(params={"payloadMass": -1}), ValueError, "out of range"),
        (dict(params={"payloadMass": float("nan")}), ValueError, "finite"),
        (dict(rate=7), ValueError, "unknown rate"),
        (dict(every=0), ValueError, "every"),
        (dict(until=["sunset"]), ValueError, "until"),
        (dict(columns=["time", "nothing"]), KeyError, "unknown name"),
        (dict(at=[(1, "payloadMass", -3)]), ValueError, "out of range"),
        (dict(params={"batteryChemistry": 2}), ValueError, "the chemistry from a file needs its file"),
        # The rotors and body in air: no propeller, a negative pitch, drag area or rotor drag, no air.
        (dict(params={"propellerDiameter": 0}), ValueError, "propellerDiameter=0: out of range"),
        (dict(params={"propellerPitch": -0.1}), ValueError, "propellerPitch=-0.1: out of range"),
        (dict(params={"bodyDragAreaSide": -1}), ValueError, "bodyDragAreaSide=-1: out of range"),
        (dict(params={"rotorDragCoefficient": -1e-3}), ValueError, "rotorDragCoefficient=.*: out of range"),
        (dict(params={"airDensity": 0}), ValueError, "airDensity=0: out of range"),
    ],
)
def test_errors(kwargs, error, text):
    with pytest.raises(error, match=text):
        vintorel.fly(seconds=1, **kwargs)


LONGEST = 9007199254740  # s, and ticks: what the flight's clock counts exactly

# (call, arguments, exception, a fragment of its message, the runner's arguments that must be
# refused with the same fragment, or None where the runner has no such option or type).
BAD_ARGUMENTS = [
    ("fly", dict(seconds=1e308), ValueError, f"at most {LONGEST} s", ["--seconds", "1e308"]),
    ("fly", dict(seconds=2**64), ValueError, f"at most {LONGEST} s", ["--seconds", str(2**64)]),
    ("fly", dict(seconds=LONGEST + 1, every=None), ValueError, f"at most {LONGEST} s",
     ["--seconds", str(LONGEST + 1)]),
    ("fly", dict(seconds=float("nan")), ValueError, "expected a time of 0 or more", ["--seconds", "nan"]),
    ("fly", dict(seconds="10"), TypeError, "seconds: expected a number", None),
    ("fly", dict(ticks=2**64), ValueError, "expected a whole number of 0 or more", ["--ticks", str(2**64)]),
    ("fly", dict(ticks=LONGEST + 1), ValueError, f"at most {LONGEST},", ["--ticks", str(LONGEST + 1)]),
    ("fly", dict(ticks=1, seconds=1), ValueError, "exclude each other", ["--ticks", "1", "--seconds", "1"]),
    ("fly", dict(rate=50.5), ValueError, 'unknown rate "50.5"', ["--rate", "50.5"]),
    ("fly", dict(rate=True), TypeError, "rate: expected a whole number", None),
    ("fly", dict(every=2.5), ValueError, '"2.5": expected a whole number of 1 or more', ["--every", "2.5"]),
    ("fly", dict(every="5"), TypeError, "every: expected a whole number", None),
    ("fly", dict(columns=[""]), ValueError, "item 1 is empty", ["--columns", ""]),
    ("fly", dict(columns=["time", 3]), TypeError, "columns: expected strings", None),
    ("fly", dict(until="sunset"), ValueError, '"sunset": expected battery-empty', ["--until", "sunset"]),
    ("fly", dict(stats_from=-1), ValueError, '"-1": expected seconds of simulated time', ["--stats-from", "-1"]),
    ("fly", dict(stats_from="hold-lost"), ValueError, '"hold-lost": expected seconds', ["--stats-from", "hold-lost"]),
    ("fly", dict(stats_from=[1]), TypeError, "stats_from: expected a number", None),
    ("fly", dict(at=[(-1, "payloadMass", 3)]), ValueError, "SECONDS a time of 0 or more",
     ["--at", "-1:payloadMass=3"]),
    ("fly", dict(at=[(1, "payloadMass")]), TypeError, "at: expected (seconds, name, value)", None),
    ("fly", dict(params=[("payloadMass", 3)]), TypeError, "params: expected a mapping", None),
    ("fly", dict(params={"payloadMass": None}), TypeError, "params payloadMass: expected a number", None),
    ("sweep", dict(vary={}), ValueError, "give the cases with", ["sweep"]),
    ("sweep", dict(vary={"payloadMass": [1]}, jobs=2**64), ValueError, "expected a whole number of 1 or more",
     ["sweep", "--vary", "payloadMass=1", "--jobs", str(2**64)]),
    ("sweep", dict(vary={"payloadMass": [1]}, jobs=1.5), ValueError, "expected a whole number of 1 or more",
     ["sweep", "--vary", "payloadMass=1", "--jobs", "1.5"]),
    ("sweep", dict(vary={"payloadMass": "1:3:0.000001"}), ValueError, "2000001 cases: more than 1000000 need",
     ["sweep", "--vary", "payloadMass=1:3:0.000001"]),
    ("sweep", dict(cases=3), TypeError, "cases: expected a path", None),
    ("fit_motor", dict(path=None), TypeError, "expected a path (str or os.PathLike)", None),
]


@pytest.mark.parametrize("call,kwargs,error,fragment,runner_args", BAD_ARGUMENTS)
def test_bad_arguments_are_refused_as_the_runner_refuses_them(call, kwargs, error, fragment, runner_args):
    with pytest.raises(error) as raised:
        getattr(vintorel, call)(**kwargs)
    assert fragment in str(raised.value)
    if runner_args is not None:
        done = subprocess.run([SIM, *runner_args], capture_output=True, text=True, timeout=300)
        assert done.returncode == 2 and fragment in done.stderr, done.stderr


@pytest.mark.parametrize("every", [1, None])
def test_rows_that_cannot_fit_are_refused_before_the_flight(every):
    # Flown, this would grow its rows for days: it must be refused before the first tick.
    with pytest.raises(ValueError, match="more than the 100000000 values"):
        vintorel.fly(seconds=LONGEST, every=every)


def test_inputs_are_the_catalogue():
    by_name = {i["name"]: i for i in vintorel.inputs()}
    mass = by_name["payloadMass"]
    assert mass["start"] == 5 and mass["unit"] == "kg" and mass["minimum"] > 0
    assert by_name["escResponseMs"]["start"] == 50 and by_name["cableConnected"]["start"] is False
    listed = run_sim("--list")
    for name in by_name:
        assert name in listed


def _accepted_bounds():
    for i in vintorel.inputs():
        for bound, away in ((i["lowest"], -1), (i["highest"], 1)):
            yield pytest.param(i, bound, away, id=f"{i['name']}{'<' if away < 0 else '>'}")


@pytest.mark.parametrize("row,bound,away", list(_accepted_bounds()))
def test_every_input_refuses_just_past_its_range(row, bound, away, tmp_path):
    name = row["name"]
    switch, whole = row["unit"] == "switch", row["decimals"] == 0
    assert math.isfinite(bound) and row["minimum"] <= bound <= row["maximum"]
    at = bool(bound) if switch else int(bound) if whole else bound
    params = {name: at}
    if name == "batteryChemistry" and bound == 2:  # the chemistry "from a file" flies only with its file
        curve = tmp_path / "flat.csv"
        curve.write_text("0,3.5\n100,3.5\n")
        params = {"batteryCurve": str(curve), name: at}
    vintorel.fly(seconds=0, every=None, params=params)
    beyond = bound + away if switch or whole else math.nextafter(bound, away * math.inf)
    expected = "expected true, false, 1 or 0" if switch else "out of range"
    with pytest.raises(ValueError, match=f"{re.escape(name)}=.*: {expected}"):
        vintorel.fly(seconds=0, every=None, params={name: int(beyond) if switch or whole else beyond})
    # A sweep refuses it before its first case; only a duty past the ESC limits, which a case may
    # move, is left to the case's own row.
    vary = {name: [int(beyond) if switch or whole else beyond]}
    if name.endswith(".dutyTarget"):
        assert expected in vintorel.sweep(seconds=0, vary=vary)[0]["error"]
    else:
        with pytest.raises(ValueError, match=expected):
            vintorel.sweep(seconds=0, vary=vary)


def test_frame_has_the_rows():
    pandas = pytest.importorskip("pandas")
    flight = vintorel.fly(seconds=2, every=10, columns=["time", "positionZ"])
    frame = flight.frame()
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == ["time", "positionZ"]
    assert numpy.array_equal(frame["positionZ"].to_numpy(), flight.rows["positionZ"])


def test_every_input_and_column_has_its_unit():
    assert all(i["unit"].strip() for i in vintorel.inputs())
    listed = vintorel.columns()
    assert all(c["unit"].strip() and c["raw_unit"].strip() for c in listed)
    header = run_sim("--ticks", "0", "--columns", "all").splitlines()[0].split(",")
    assert [c["name"] for c in listed] == header
    with_units = run_sim("--ticks", "0", "--columns", "all", "--unit-row").splitlines()
    units_row = next(csv.reader(io.StringIO(with_units[1])))
    assert units_row == [c["unit"] for c in listed]
    defaults = run_sim("--ticks", "0").splitlines()[0].split(",")
    assert {c["name"] for c in listed if c["default"]} == set(defaults) | {"cableTension"}


def test_frames_carry_their_units():
    pytest.importorskip("pandas")
    flight = vintorel.fly(seconds=1, every=25, columns=["time", "velocityZ", "rodThickness"])
    assert flight.frame().attrs["units"] == {"time": "s", "velocityZ": "m/s", "rodThickness": "m"}
    rows = vintorel.sweep(seconds=1, vary={"rodThickness": [20, 30]})
    assert rows.frame().attrs["units"] == {"rodThickness": "mm"}


@pytest.mark.parametrize(
    "shown,fragments",
    [
        (
            lambda: vintorel.fly(seconds=1, every=5),
            ["11 rows", "<th>positionZ, m</th>", "<td>meanPowerW</td>"],
        ),
        (lambda: vintorel.fly(seconds=1, every=5).report, ["<td>stoppedBy</td>"]),
        (lambda: vintorel.sweep(seconds=1, vary={"payloadMass": range(1, 13)}), ["12 rows", "<td>…</td>"]),
        (lambda: vintorel.envelope(span=(0, 10, 10), height=(5, 5, 1)), ["2 rows", "<th>feasible</th>"]),
    ],
    ids=["flight", "report", "sweep", "envelope"],
)
def test_notebook_shows_a_table(shown, fragments):
    text = shown()._repr_html_()
    assert text.startswith("<table>") and text.endswith("</table>")
    for fragment in fragments:
        assert fragment in text


def test_pip_installs_into_a_virtual_environment(tmp_path):
    env_dir = tmp_path / "env"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(env_dir)], check=True, timeout=300)
    python = env_dir / "bin" / "python"
    source = os.path.join(os.environ["VINTOREL_SOURCE"], "python")
    # pip builds a local folder in place; work on a copy so the checkout stays clean.
    copy = tmp_path / "python"
    shutil.copytree(source, copy, ignore=shutil.ignore_patterns("build", "*.egg-info", "__pycache__"))
    subprocess.run(
        [str(python), "-m", "pip", "install", "-q", "--no-build-isolation", "--no-index", str(copy)],
        check=True,
        env={**os.environ, "PYTHONPATH": ""},
        timeout=600,
    )
    done = subprocess.run(
        [str(python), "-c", "import vintorel; print(vintorel.fly(seconds=1, every=None).report['ticks'])"],
        capture_output=True, text=True, check=True, cwd=tmp_path, env={**os.environ, "PYTHONPATH": ""}, timeout=300,
    )
    assert done.stdout.strip() == "50.0"


def test_fit_motor_equals_runner(tmp_path):
    stand = os.path.join(os.environ["VINTOREL_SOURCE"], "examples", "motor-stand.csv")
    fits = vintorel.fit_motor(stand)
    params = tmp_path / "fit.params"
    run_sim("fit-motor", stand, "--write-params", str(params))
    written = {}
    for line in params.read_text().splitlines():
        if "=" in line and not line.lstrip().startswith("#"):
            name, value = (part.strip() for part in line.split("=", 1))
            written[name] = float(value)
    for fit in fits.values():
        for k, c in enumerate(fit["coefficients"]):
            assert written[f"{fit['member']}[{k}]"] == c
        assert len(fit["residuals"]) == len(fit["duty"]) == len(fit["measured"])


@pytest.mark.parametrize(
    "content,error",
    [(None, OSError), ("not,a,stand,file\n1,2,3,4\n", ValueError)],
)
def test_fit_motor_errors(tmp_path, content, error):
    path = tmp_path / "stand.csv"
    if content is not None:
        path.write_text(content)
    with pytest.raises(error):
        vintorel.fit_motor(str(path))


def cell(text):
    if text == "":
        return None
    if text in ("true", "false"):
        return text == "true"
    try:
        return float(text)
    except ValueError:
        return text


def runner_rows(text):
    rows = list(csv.DictReader(io.StringIO(text)))
    return [{k: cell(v) for k, v in r.items()} for r in rows]


def comparable(row):
    """A module row in the runner CSV's terms: warnings joined, absent error empty."""
    out = dict(row)
    out["warnings"] = ";".join(row["warnings"]) or None
    return out


def test_report_keys_come_in_the_sweep_columns_order():
    header = run_sim("sweep", "--seconds", "1", "--vary", "payloadMass=5").splitlines()[0].split(",")
    scalars = header[header.index("payloadMass") + 1 : header.index("warnings")]
    assert list(vintorel.fly(seconds=1).report) == scalars + ["warnings"]


def test_sweep_of_fewer_cases_than_jobs_ends():
    # Threads that finish before the others have started must not be waited for.
    for jobs in (1, 3, 16, 64):
        rows = vintorel.sweep(vary={"payloadMass": [5]}, seconds=0, jobs=jobs)
        assert [r["case"] for r in rows] == [1]
    assert vintorel.sweep(vary={"payloadMass": [5, 6]}, seconds=0, jobs=16)[1]["payloadMass"] == 6


def test_sweep_equals_runner_on_any_number_of_jobs():
    vary = {"payloadMass": [1, 5.5, 9], "cableConnected": [False, True]}
    one = vintorel.sweep(vary=vary, seconds=20, params={"targetHeight": 3}, jobs=1)
    four = vintorel.sweep(vary=vary, seconds=20, params={"targetHeight": 3}, jobs=4)
    assert one == four
    expected = runner_rows(run_sim(
        "sweep", "--seconds", "20", "--set", "targetHeight=3",
        "--vary", "payloadMass=1,5.5,9", "--vary", "cableConnected=false,true",
    ))
    assert [comparable(r) for r in one] == expected


def test_sweep_takes_ranges_and_case_files(tmp_path):
    by_range = vintorel.sweep(vary={"payloadMass": "1:3:1"}, seconds=2)
    assert [r["payloadMass"] for r in by_range] == [1, 2, 3]
    cases = tmp_path / "cases.csv"
    cases.write_text("payloadMass,targetHeight\n2,1\n4,2\n")
    by_file = vintorel.sweep(cases=str(cases), seconds=2)
    assert [(r["payloadMass"], r["targetHeight"]) for r in by_file] == [(2, 1), (4, 2)]
    assert by_file[0]["meanPowerW"] == by_range[1]["meanPowerW"]


@pytest.mark.parametrize(
    "kwargs,error",
    [
        (dict(vary={"noSuchInput": [1, 2]}), KeyError),
        (dict(vary={"payloadMass": "3:1:1"}), ValueError),
        (dict(vary={"payloadMass": [1]}, params={"payloadMass": -2}), ValueError),
        (dict(cases="no-such-cases.csv"), OSError),
        (dict(vary={"payloadMass": [1]}, jobs=0), ValueError),
        (dict(vary={"payloadMass": [1]}, every=5), TypeError),
        (dict(vary={"batteryCurve": ["no-such-curve.csv"]}), ValueError),
        (dict(vary={"payloadMass": [1]}, params={"batteryChemistry": 2}), ValueError),
    ],
)
def test_sweep_errors(kwargs, error):
    with pytest.raises(error):
        vintorel.sweep(seconds=1, **kwargs)


def test_envelope_equals_runner():
    cells = vintorel.envelope(span=(0, 40, 10), height="5:20:5", params={"cableLength": 50})
    expected = runner_rows(run_sim(
        "envelope", "--span", "0:40:10", "--height", "5:20:5", "--set", "cableLength=50"))
    assert len(cells) == len(expected) == 20
    for got, want in zip(cells, expected):
        want["feasible"] = bool(want["feasible"])
        assert got == want
    mapped = vintorel.envelope(span=(0, 40, 10), height="5:20:5", params={"cableLength": 50}, field="tension")
    assert [c["value"] for c in mapped] == [c["cableTension"] for c in cells]
    with pytest.raises(ValueError, match="field"):
        vintorel.envelope(field="colour")


def test_envelope_finds_the_largest_wind_only_when_asked():
    row = dict(span=(52, 60, 4), height=(30, 30, 5), params={"windEnabled": True})
    winds = [c["value"] for c in vintorel.envelope(field="maxWind", **row)]
    assert all(w is not None and w > 0 for w in winds)
    assert winds == sorted(winds, reverse=True)  # the cable grows taut along the row
    assert "value" not in vintorel.envelope(**row)[0]


@pytest.mark.parametrize(
    "call",
    [
        'vintorel.sweep(vary={"payloadMass": "1:12:0.5"}, seconds=1e7, jobs=2)',
        # A shard written to a file flies on the runner's engine, which must hear Ctrl-C as well.
        'vintorel.sweep(vary={"payloadMass": "1:12:0.5"}, seconds=1e7, jobs=2, shard=(1, 2), out="/dev/null")',
        # A long flight with few rows is allowed, and must stop on Ctrl-C as well.
        "vintorel.fly(seconds=1e9, every=10**9)",
        # Six million positions within the cable's reach, each some hundred trims: hours uninterrupted.
        'vintorel.envelope(span=(0, 50, 0.02), height=(1, 50, 0.02), field="maxWind")',
    ],
    ids=["sweep", "shard to a file", "fly", "envelope"],
)
def test_ctrl_c_interrupts_a_long_call(call):
    script = textwrap.dedent(f"""
        import sys, time, vintorel
        print("ready", flush=True)
        try:
            {call}
        except KeyboardInterrupt:
            print("interrupted", flush=True)
            sys.exit(0)
        sys.exit(1)
    """)
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, text=True)
    assert child.stdout.readline().strip() == "ready"
    time.sleep(0.5)
    child.send_signal(signal.SIGINT)
    sent = time.monotonic()
    try:
        out, _ = child.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        child.kill()
        raise
    assert child.returncode == 0 and "interrupted" in out
    # Uninterrupted, each case would fly for minutes: the work under way was stopped, not awaited.
    assert time.monotonic() - sent < 10
