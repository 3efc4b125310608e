"""The package rectangulos as Python programs use it: its version, its types, results that
travel between processes, and the distinct rectangles of what was found."""
import os
import pickle
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

import numpy as np
import pytest
import rectangulos

ROOT = Path(__file__).resolve().parents[1]
FIELDS = ["mode", "quads", "lines", "segments", "annotated", "edges"]


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(rectangulos VERSION ([0-9.]+)", text).group(1)


def frame(seed):
    """A light frame with a dark rectangle placed by seed."""
    image = np.full((120, 160, 3), 210, np.uint8)
    image[10 + seed:70 + seed, 20 + 2 * seed:110 + seed] = (40, 50, 60)
    return image


def assert_same(found, expected):
    for name in FIELDS:
        np.testing.assert_array_equal(getattr(found, name), getattr(expected, name), name)


def test_the_version_is_the_projects():
    assert rectangulos.__version__ == project_version()


@pytest.mark.parametrize("mode", rectangulos.modes)
@pytest.mark.parametrize("images", [True, False])
def test_results_pickle_to_equal_results(mode, images):
    found = rectangulos.analyse(frame(3), mode, 20, images)
    copy = pickle.loads(pickle.dumps(found))
    assert isinstance(copy, rectangulos.FrameAnalysis)
    assert_same(copy, found)


def analyse_in_worker(seed):
    return rectangulos.analyse(frame(seed), "hough-prob", 20)


def test_results_come_back_from_a_process_pool():
    seeds = range(6)
    with ProcessPoolExecutor(max_workers=2) as pool:
        results = list(pool.map(analyse_in_worker, seeds))
    for seed, found in zip(seeds, results):
        assert len(found.segments) > 0
        assert_same(found, rectangulos.analyse(frame(seed), "hough-prob", 20))


def test_distinct_quadrilaterals_keep_one_of_each_outline_found():
    found = rectangulos.analyse(frame(0), "contornos")
    distinct = rectangulos.distinct_quadrilaterals(found.quads)
    assert distinct.dtype == np.int32 and distinct.shape[1:] == (4, 2)
    # The rectangle and the frame's border, each found more than once.
    assert len(found.quads) > len(distinct) == 2
    assert all(any((quad == kept).all(axis=1).all() for quad in found.quads) for kept in distinct)


def test_distinct_quadrilaterals_follow_the_eight_pixel_rule():
    base = np.array([[50, 50], [110, 50], [110, 90], [50, 90]])
    quads = np.array([base, base + [8, 0], base + [8, 1], base + [100, 0]], np.int64)
    np.testing.assert_array_equal(rectangulos.distinct_quadrilaterals(quads),
                                  quads[[0, 2, 3]].astype(np.int32))
    assert rectangulos.distinct_quadrilaterals(np.zeros((0, 4, 2), np.int32)).shape == (0, 4, 2)


@pytest.mark.parametrize("quads, error, message", [
    (np.zeros((2, 4), np.int32), ValueError, r"N x 4 x 2, not of shape \(2, 4\)"),
    (np.zeros((1, 4, 2), np.float32), TypeError, "array of integers"),
    ("quads", TypeError, "array of integers, not str"),
])
def test_distinct_quadrilaterals_refuse_what_is_not_quads(quads, error, message):
    with pytest.raises(error, match=message):
        rectangulos.distinct_quadrilaterals(quads)


def test_the_readme_example_type_checks_strictly_with_the_packages_stubs():
    # mypy reads the package only because it says it is typed (py.typed).
    package = Path(rectangulos.__file__).parent
    assert (package / "py.typed").exists() and (package / "__init__.pyi").exists()
    with tempfile.TemporaryDirectory() as cache:
        run = subprocess.run(
            [sys.executable, "-m", "mypy", "--strict", "--cache-dir", cache,
             ROOT / "examples/analyse_example.py"],
            capture_output=True, text=True, env=dict(os.environ, MYPYPATH=""))
    assert run.returncode == 0, run.stdout + run.stderr


def test_the_stubs_name_what_the_package_offers():
    stubs = (Path(rectangulos.__file__).parent / "__init__.pyi").read_text()
    for name in rectangulos.__all__:
        assert re.search(rf"^(def |class )?{re.escape(name)}\b", stubs, re.M), name
