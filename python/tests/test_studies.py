"""Studies that leave one machine: cases as data, shards in the runner's format and their merge, a
Dask cluster; and the frames a study comes back as."""

import os
import signal
import socket
import subprocess
import sys
import time

import numpy
import pytest

import vintorel

SIM = os.environ["VINTOREL_SIM"]

VARY = {"payloadMass": [1, 4.5, 9], "cableConnected": [False, True]}  # six cases
FLIGHT = dict(seconds=20, params={"targetHeight": 3})


def run_sim(*args, out=None):
    done = subprocess.run([SIM, "sweep", *args], capture_output=out is None, stdout=out, text=True, timeout=300)
    assert done.returncode in (0, 1), done.stderr
    return done.stdout


def write(path, text):
    path.write_text(text)
    return str(path)


CASES_FILE = "payloadMass,cableConnected\n2,false\n4.5,true\n9,true\n"
CASES_LIST = [
    {"payloadMass": 2, "cableConnected": False},
    {"payloadMass": 4.5, "cableConnected": True},
    {"payloadMass": 9, "cableConnected": True},
]


@pytest.mark.parametrize("form", ["dicts", "tuple of dicts", "frame"])
def test_cases_as_data_give_the_rows_of_a_case_file(form, tmp_path):
    if form == "frame":
        pandas = pytest.importorskip("pandas")
        cases = pandas.DataFrame(CASES_LIST)
    else:
        cases = CASES_LIST if form == "dicts" else tuple(CASES_LIST)
    by_file = vintorel.sweep(cases=write(tmp_path / "cases.csv", CASES_FILE), **FLIGHT)
    assert vintorel.sweep(cases=cases, **FLIGHT) == by_file
    assert [r["cableConnected"] for r in by_file] == [False, True, True]


@pytest.mark.parametrize(
    "cases,error,fragment",
    [
        ([{"payloadMass": 1}, {"targetHeight": 2}], ValueError, "cases[1]: names"),
        ([{"noSuchInput": 1}], KeyError, 'cases: unknown name "noSuchInput"'),
        ([{"payloadMass": -3}], ValueError, "cases[0]"),
        ([{"payloadMass": [1]}], TypeError, "cases[0] payloadMass"),
        ({"payloadMass": 1}, TypeError, "a list of dicts"),
    ],
    ids=["names differ", "unknown name", "value out of range", "not a value", "one dict"],
)
def test_cases_as_data_are_refused_as_a_file_would_be(cases, error, fragment):
    with pytest.raises(error) as refused:
        vintorel.sweep(cases=cases, seconds=1)
    assert fragment in str(refused.value)


@pytest.mark.parametrize("how", ["vary", "cases as data"])
def test_shards_from_python_merge_with_shards_from_the_runner(how, tmp_path):
    if how == "vary":
        study = dict(vary=VARY, **FLIGHT)
        args = vintorel.sweep_arguments(**study)
    else:
        # Data name the sweep as the cases file holding the same values.
        study = dict(cases=CASES_LIST, **FLIGHT)
        args = vintorel.sweep_arguments(cases=write(tmp_path / "cases.csv", CASES_FILE), **FLIGHT)
    whole = run_sim(*args)
    local = vintorel.sweep(**study)
    first = tmp_path / "shard1.csv"
    assert vintorel.sweep(**study, shard=(1, 3), out=first) == local[0::3]
    assert first.read_text() == run_sim(*args, "--shard", "1/3")  # the runner's shard, byte for byte
    shards = [str(first)]
    for k in (2, 3):
        path = tmp_path / f"shard{k}.csv"
        with open(path, "w") as out:
            run_sim(*args, "--shard", f"{k}/3", out=out)
        shards.append(str(path))
    assert run_sim("--merge", *shards) == whole
    merged = tmp_path / "merged.csv"
    assert vintorel.merge(shards, out=merged) == local
    assert merged.read_text() == whole


@pytest.mark.parametrize(
    "kwargs,error,fragment",
    [
        (dict(shard=(3, 2)), ValueError, "shard 3/2: expected K/N with 1 ≤ K ≤ N"),
        (dict(shard="0/2"), ValueError, "shard 0/2: expected K/N"),
        (dict(shard=(1, 7)), ValueError, "7 shards for 6 cases"),
        (dict(shard=(1, 2), vary={"noSuchInput": [1, 2]}), KeyError, 'unknown name "noSuchInput"'),
        (dict(shard=(1, 2), vary=None, cases=[{"noSuchInput": 1}] * 2), KeyError, "unknown name"),
        (dict(shard=(1, 2), params={"payloadMass": -2}), ValueError, "payloadMass"),
    ],
    ids=["past the count", "zero", "more shards than cases", "unknown varied name", "unknown case name",
         "bad shared value"],
)
def test_a_refused_shard_writes_nothing(kwargs, error, fragment, tmp_path):
    out = tmp_path / "shard.csv"
    study = {"vary": VARY, "seconds": 1, **kwargs}
    with pytest.raises(error) as refused:
        vintorel.sweep(**study, out=out)
    assert fragment in str(refused.value)
    assert not out.exists()


def test_a_shard_never_writes_over_its_cases_file(tmp_path):
    cases = write(tmp_path / "cases.csv", CASES_FILE)
    with pytest.raises(OSError, match="cannot write"):
        vintorel.sweep(cases=cases, seconds=1, shard=(1, 2), out=cases)
    assert open(cases).read() == CASES_FILE


@pytest.mark.parametrize(
    "damage,error,fragment",
    [
        ("drop shard 2", ValueError, "missing cases 2, 4, 6 (shard 2/2: no file given)"),
        ("cut a row", ValueError, "trailer does not match"),
        ("no such file", OSError, "cannot read"),
    ],
)
def test_merge_refuses_what_the_runner_refuses(damage, error, fragment, tmp_path):
    shards = []
    for k in (1, 2):
        shards.append(str(tmp_path / f"s{k}.csv"))
        vintorel.sweep(vary=VARY, seconds=1, shard=(k, 2), out=shards[-1])
    if damage == "drop shard 2":
        shards.pop()
    elif damage == "cut a row":
        lines = open(shards[0]).read().splitlines(keepends=True)
        write(tmp_path / "s1.csv", "".join(lines[:2] + lines[3:]))
    else:
        shards[1] = str(tmp_path / "missing.csv")
    out = tmp_path / "merged.csv"
    with pytest.raises(error) as refused:
        vintorel.merge(shards, out=out)
    assert fragment in str(refused.value)
    assert not out.exists()


def test_frames_are_indexed_by_time_and_show_warnings_as_columns():
    pandas = pytest.importorskip("pandas")
    flight = vintorel.fly(seconds=3, every=25, columns=["tick", "positionZ"])
    frame = flight.frame()
    assert frame.index.name == "time"
    assert numpy.array_equal(frame.index.to_numpy(), frame["tick"].to_numpy() / 50)
    rows = vintorel.sweep(vary={"payloadMass": [1, 40]}, seconds=5)
    table = rows.frame()
    assert isinstance(table, pandas.DataFrame)
    for row, (_, cells) in zip(rows, table.iterrows()):
        shown = {c[len("warn_"):] for c in table.columns if c.startswith("warn_") and cells[c]}
        assert shown == {code.replace("-", "_") for code in row["warnings"]}
    assert table["warn_cannot_lift"].tolist() == [False, True]


@pytest.mark.parametrize(
    "rate,sample_seconds,every",
    [(50, 0.2, 10), (10, 0.2, 2), (25, 1, 25), (50, 0.03, ValueError), (50, 0, ValueError)],
)
def test_sample_seconds_is_every_at_the_rate(rate, sample_seconds, every):
    if isinstance(every, type):
        with pytest.raises(every, match="sample_seconds"):
            vintorel.fly(seconds=2, rate=rate, sample_seconds=sample_seconds)
        return
    sampled = vintorel.fly(seconds=2, rate=rate, sample_seconds=sample_seconds, columns=["time"])
    assert numpy.array_equal(sampled.rows["time"], vintorel.fly(seconds=2, rate=rate, every=every, columns=["time"]).rows["time"])


def test_import_without_numpy_names_what_to_install():
    script = "import sys; sys.modules['numpy'] = None\ntry:\n import vintorel\nexcept ImportError as e:\n print(e)"
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120, check=True)
    assert "NumPy" in done.stdout and "python3-numpy" in done.stdout and "/usr/bin/python3" in done.stdout


# ---- On a Dask cluster ---------------------------------------------------------------------


@pytest.fixture(scope="module")
def client():
    import distributed

    # Worker processes, so that one can be killed; the scheduler on the loopback only.
    with distributed.LocalCluster(
        n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1", dashboard_address=None
    ) as cluster, distributed.Client(cluster) as connected:
        yield connected


# Eight batches of one case on two workers: when the first comes back, others are assigned to each.
LONG = dict(vary={"payloadMass": [1, 5, 9, 13], "cableConnected": [False, True]}, seconds=3000, jobs=1)


def test_a_cluster_sweeps_as_this_machine_does(client):
    local = vintorel.sweep(**LONG)
    seen = []
    assert vintorel.sweep(**LONG, client=client, timeout=120, progress=lambda d, t: seen.append((d, t))) == local
    assert seen[-1] == (8, 8) and [d for d, _ in seen] == sorted(d for d, _ in seen)
    cases = [dict(zip(("payloadMass", "cableConnected"), (r["payloadMass"], r["cableConnected"]))) for r in local]
    assert vintorel.sweep(cases=cases, seconds=3000, client=client, timeout=120) == local
    grid = dict(span=(0, 40, 10), height=(5, 25, 5), params={"cableLength": 50})
    assert vintorel.envelope(**grid, client=client, timeout=120) == vintorel.envelope(**grid)


def test_a_killed_worker_loses_no_row_and_doubles_none(client):
    local = vintorel.sweep(**LONG)
    killed = []

    def kill_a_busy_worker(done, total):
        if killed:
            return
        busy = [worker for worker, keys in client.processing().items() if keys]
        for pid in client.run(os.getpid, workers=busy[:1]).values():
            os.kill(pid, signal.SIGKILL)
            killed.append(pid)

    rows = vintorel.sweep(**LONG, client=client, timeout=120, progress=kill_a_busy_worker)
    assert killed, "no worker was busy when the first batch came back"
    assert [r["case"] for r in rows] == list(range(1, 9))
    assert rows == local


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


@pytest.mark.parametrize("which", ["no scheduler there", "a closed client"])
def test_a_client_that_cannot_be_reached_is_refused(which):
    import distributed

    if which == "a closed client":
        client = distributed.Client(distributed.LocalCluster(n_workers=1, processes=False, dashboard_address=None))
        client.cluster.close()
        client.close()
    else:
        client = f"tcp://127.0.0.1:{free_port()}"
    with pytest.raises(ConnectionError, match="client"):
        vintorel.sweep(vary=VARY, seconds=1, client=client, timeout=2)


def test_ctrl_c_cancels_the_batches_on_the_cluster():
    script = """
import time, distributed, vintorel
if __name__ == "__main__":
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        print("ready", flush=True)
        try:
            vintorel.sweep(vary={"payloadMass": "1:12:0.5"}, seconds=1e7, jobs=1, client=client)
        except KeyboardInterrupt:
            for _ in range(100):  # the cancelled batches leave the workers
                if not any(client.processing().values()):
                    print("cancelled", flush=True)
                    break
                time.sleep(0.1)
"""
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, text=True)
    assert child.stdout.readline().strip() == "ready"
    time.sleep(1)
    child.send_signal(signal.SIGINT)
    try:
        out, _ = child.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        child.kill()
        raise
    assert "cancelled" in out
