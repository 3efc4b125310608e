"""The README's examples are the files in examples/, and the Python one works."""
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[1]
EXAMPLES = ["examples/consumer.cc", "examples/CMakeLists.txt", "examples/analyse_example.py"]


@pytest.mark.parametrize("example", EXAMPLES)
def test_the_readme_shows_the_example_file(example):
    lines = (ROOT / example).read_text().splitlines(keepends=True)
    indented = "".join("    " + line if line.strip() else line for line in lines)
    assert indented in (ROOT / "README.md").read_text()


def outlines(quad, corners, tolerance=4):
    """True when each corner has a vertex of quad within tolerance pixels across and down."""
    return all(any(abs(x - cx) <= tolerance and abs(y - cy) <= tolerance for x, y in quad)
               for cx, cy in corners)


def test_the_python_example_prints_the_drawn_rectangle():
    # The rectangle covers rows 50 to 149 and columns 60 to 199.
    corners = [(60, 50), (199, 50), (199, 149), (60, 149)]
    run = subprocess.run([sys.executable, ROOT / "examples/analyse_example.py"],
                         capture_output=True, text=True, check=True)
    quads = [[tuple(map(int, vertex.split(","))) for vertex in line.split()]
             for line in run.stdout.splitlines()]
    assert all(len(quad) == 4 for quad in quads)
    assert any(outlines(quad, corners) for quad in quads), run.stdout
