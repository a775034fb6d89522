"""scripts/readme: a README whose figures come from their commands passes its check, and one
with a figure edited by hand fails it, whichever kind of passage the figure stands in."""

import os
import pathlib
import subprocess

import pytest

SCRIPT = pathlib.Path(os.environ.get("VINTOREL_SOURCE", pathlib.Path(__file__).parents[2])) / "scripts" / "readme"

# A runner that stands in for the build's: the same rows for any arguments.
FAKE_SIM = """#!/bin/sh
printf 'windSpeed,holdP95M,warnings\\n0,1.2345,\\n8,0.5,hold-lost;cable-below-ground\\n'
"""

README = """# Study

<!-- run study: vintorel-sim sweep > study.csv
table 'wind=windSpeed' 'p95, m={holdP95M:.2f}' 'warns=warnings:warnings' < study.csv -->
| wind | p95, m | warns |
|---|---|---|
| 0 | 1.23 | — |
| 8 | 0.50 | `hold-lost`, `cable-below-ground` |
<!-- end -->

In calm air the p95 is <!-- run study: fig study.csv 'windSpeed == 0' '{holdP95M:.3f}' -->1.234<!-- end --> m.

<!-- console -->
```
$ vintorel-sim | head -n 2
windSpeed,holdP95M,warnings
0,1.2345,
```
<!-- end -->

<!-- measured: by hand, on a named machine -->
It took 3 s.
<!-- end -->

```
<!-- run: false -->
```
"""


@pytest.fixture
def tree(tmp_path):
    sim = tmp_path / "build" / "sim" / "vintorel-sim"
    sim.parent.mkdir(parents=True)
    sim.write_text(FAKE_SIM)
    sim.chmod(0o755)
    readme = tmp_path / "README.md"
    readme.write_text(README, encoding="utf-8")
    return tmp_path


def readme(tree, *args):
    return subprocess.run(["/usr/bin/python3", str(SCRIPT), "--build", str(tree / "build"),
                           "--readme", str(tree / "README.md"), "--jobs", "2", *args],
                          capture_output=True, text=True)


def edited(tree, old, new):
    path = tree / "README.md"
    text = path.read_text(encoding="utf-8")
    assert text.count(old) == 1, old
    path.write_text(text.replace(old, new), encoding="utf-8")


def test_a_fresh_readme_passes(tree):
    done = readme(tree, "--check")
    assert done.returncode == 0, done.stderr
    assert "matches" in done.stdout


@pytest.mark.parametrize("old, new", [
    ("| 0 | 1.23 | — |", "| 0 | 1.24 | — |"),              # a table's cell
    ("-->1.234<!-- end --> m.", "-->1.2<!-- end --> m."),   # a figure in a sentence
    ("0,1.2345,\n```", "0,1.2346,\n```"),                   # a console block's output
    ("| 8 | 0.50 | `hold-lost`, `cable-below-ground` |\n", ""),  # a row dropped
])
def test_a_figure_edited_by_hand_fails_and_is_written_back(tree, old, new):
    edited(tree, old, new)
    done = readme(tree, "--check")
    assert done.returncode == 1, done.stdout + done.stderr
    fresh = [line for line in done.stdout.splitlines() if line.startswith("+") and not line.startswith("+++")]
    assert any(old.split("\n")[0] in line for line in fresh), done.stdout  # the fresh line
    assert readme(tree).returncode == 0
    assert (tree / "README.md").read_text(encoding="utf-8") == README


@pytest.mark.parametrize("old, new", [
    ("It took 3 s.", "It took 4 s."),           # measured: neither run nor checked
    ("In calm air", "Without wind"),             # prose outside the markers
])
def test_what_no_command_makes_is_left_alone(tree, old, new):
    edited(tree, old, new)
    assert readme(tree, "--check").returncode == 0


@pytest.mark.parametrize("old, new, status, says", [
    ("fig study.csv 'windSpeed == 0'", "fig study.csv --where 'windSpeed == 0'", 2, "may not hold '--'"),
    ("<!-- end -->\n\nIn calm", "\n\nIn calm", 2, "README.md:3: no <!-- end --> before the marker on line 11"),
    ("vintorel-sim sweep > study.csv", "exit 3", 1, "README.md:3: exit status 3"),
    ("<!-- measured: by hand, on a named machine -->", "<!-- measured: by hand", 2, "README.md:21:"),
])
def test_a_broken_marker_is_refused_by_its_line(tree, old, new, status, says):
    edited(tree, old, new)
    before = (tree / "README.md").read_text(encoding="utf-8")
    done = readme(tree)
    assert done.returncode == status, done.stdout + done.stderr
    assert says in done.stderr
    assert (tree / "README.md").read_text(encoding="utf-8") == before
