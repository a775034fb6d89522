"""The module against the runner: the same inputs give the same rows and report, bit for bit."""

import csv
import io
import json
import os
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
    done = subprocess.run([SIM, *args], capture_output=True, text=True, check=True)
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
]


@pytest.mark.parametrize("kwargs,args", FLIGHTS)
def test_fly_equals_runner(kwargs, args, tmp_path):
    kwargs = {k: v for k, v in kwargs.items() if k != "ticks"}
    flight = vintorel.fly(**kwargs)
    report_path = tmp_path / "report.json"
    header, columns = csv_columns(run_sim(*args, "--report", str(report_path)))
    assert flight.columns == header
    for name in header:
        assert numpy.array_equal(flight.rows[name], numpy.array(columns[name]), equal_nan=True), name
    expected = json.loads(report_path.read_text())
    assert list(flight.report) == list(expected)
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
    ],
)
def test_errors(kwargs, error, text):
    with pytest.raises(error, match=text):
        vintorel.fly(seconds=1, **kwargs)


def test_inputs_are_the_catalogue():
    by_name = {i["name"]: i for i in vintorel.inputs()}
    mass = by_name["payloadMass"]
    assert mass["start"] == 5 and mass["unit"] == "kg" and mass["minimum"] > 0
    listed = run_sim("--list")
    for name in by_name:
        assert name in listed


def test_frame_has_the_rows():
    pandas = pytest.importorskip("pandas")
    flight = vintorel.fly(seconds=2, every=10, columns=["time", "positionZ"])
    frame = flight.frame()
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == ["time", "positionZ"]
    assert numpy.array_equal(frame["positionZ"].to_numpy(), flight.rows["positionZ"])


def test_pip_installs_into_a_virtual_environment(tmp_path):
    env_dir = tmp_path / "env"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(env_dir)], check=True)
    python = env_dir / "bin" / "python"
    source = os.path.join(os.environ["VINTOREL_SOURCE"], "python")
    # pip builds a local folder in place; work on a copy so the checkout stays clean.
    copy = tmp_path / "python"
    shutil.copytree(source, copy, ignore=shutil.ignore_patterns("build", "*.egg-info", "__pycache__"))
    subprocess.run(
        [str(python), "-m", "pip", "install", "-q", "--no-build-isolation", "--no-index", str(copy)],
        check=True,
        env={**os.environ, "PYTHONPATH": ""},
    )
    done = subprocess.run(
        [str(python), "-c", "import vintorel; print(vintorel.fly(seconds=1, every=None).report['ticks'])"],
        capture_output=True, text=True, check=True, cwd=tmp_path, env={**os.environ, "PYTHONPATH": ""},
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
