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
@pytest.mark.parametrize("protocol", range(pickle.HIGHEST_PROTOCOL + 1))
def test_results_pickle_to_equal_results(mode, images, protocol):
    found = rectangulos.analyse(frame(3), mode, 20, images)
    copy = pickle.loads(pickle.dumps(found, protocol=protocol))
    assert isinstance(copy, rectangulos.FrameAnalysis)
    assert_same(copy, found)


def state_with(analysed_in, **fields):
    """The pickled state of an analysis in the mode analysed_in, with some fields replaced."""
    state = dict(zip(FIELDS, rectangulos.analyse(frame(3), analysed_in, 20).__getstate__()))
    return tuple({**state, **fields}.values())


HOUGH = rectangulos.analyse(frame(3), "hough", 20)
# States that no analysis gives, each as a pickle could carry it, and what the error says.
WRONG_STATES = {
    "not a tuple": (42, "no es una tupla de 6 elementos"),
    "five items": (state_with("hough")[:5], "no es una tupla de 6 elementos"),
    "an unknown mode": (state_with("hough", mode="contours"), "modo desconocido 'contours'"),
    "a mode by number": (state_with("hough", mode=1), "modo desconocido 1;"),
    "a mode that is not UTF-8": (state_with("hough", mode="hough\ud800"), "modo desconocido"),
    "quads as a list": (state_with("contornos", quads=[[[0, 0]] * 4]), "quads no es un array"),
    "quads of int64": (state_with("contornos", quads=np.zeros((1, 4, 2), np.int64)),
                       "quads no es un array de int32"),
    "quads N x 8": (state_with("contornos", quads=np.zeros((1, 8), np.int32)),
                    "quads no es un array de int32"),
    "lines of float64": (state_with("hough", lines=HOUGH.lines.astype(np.float64)),
                         "lines no es un array de float32"),
    "lines N x 3": (state_with("hough", lines=np.zeros((2, 3), np.float32)), "lines no es"),
    "segments N x 4 x 1": (state_with("hough-prob", segments=np.zeros((2, 4, 1), np.int32)),
                           "segments no es un array de int32"),
    "lines in the contours mode": (state_with("contornos", lines=HOUGH.lines),
                                   "el modo contornos no da lines"),
    "quads in the standard mode": (state_with("hough", quads=np.zeros((1, 4, 2), np.int32)),
                                   "el modo hough no da quads"),
    "an image of floats": (state_with("hough", annotated=HOUGH.annotated.astype(np.float32)),
                           "annotated no es None ni una imagen alto × ancho × 3 de uint8"),
    "a grey image": (state_with("hough", edges=HOUGH.edges[:, :, 0]), "edges no es None ni"),
    "an image of no pixels": (state_with("hough", annotated=HOUGH.annotated[:0]),
                              "annotated no es None ni"),
    "edges in the contours mode": (state_with("contornos", edges=HOUGH.annotated),
                                   "edges no es lo que da el modo contornos"),
    "no edges in a Hough mode": (state_with("hough", edges=None),
                                 "edges no es lo que da el modo hough"),
    "edges without annotated": (state_with("hough", annotated=None),
                                "edges no es lo que da el modo hough"),
    "edges of another size": (state_with("hough", edges=HOUGH.edges[1:]),
                              "edges no tiene la forma de annotated"),
}


def new_analysis():
    """A FrameAnalysis as unpickling makes it before giving it its state."""
    return rectangulos.FrameAnalysis.__new__(rectangulos.FrameAnalysis)


class Forged:
    """Pickles as a FrameAnalysis with the given state."""

    def __init__(self, state):
        self.state = state

    def __reduce__(self):
        return new_analysis, (), self.state


@pytest.mark.parametrize("state, message", WRONG_STATES.values(), ids=WRONG_STATES.keys())
@pytest.mark.parametrize("protocol", [0, pickle.HIGHEST_PROTOCOL])
def test_unpickling_refuses_a_state_no_analysis_gives(state, message, protocol):
    data = pickle.dumps(Forged(state), protocol=protocol)
    with pytest.raises(ValueError, match="^el estado de FrameAnalysis no es válido: " + message):
        pickle.loads(data)


def test_an_analysis_without_state_is_refused_not_read():
    # What FrameAnalysis.__new__ alone, or a pickle without the state, makes.
    empty = rectangulos.FrameAnalysis.__new__(rectangulos.FrameAnalysis)
    for use in [lambda: empty.quads, lambda: empty.mode, lambda: pickle.dumps(empty)]:
        with pytest.raises(TypeError, match="este FrameAnalysis está vacío"):
            use()
    with pytest.raises(TypeError, match="FrameAnalysis no se construye: lo devuelve analyse"):
        rectangulos.FrameAnalysis()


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
    (np.zeros((2, 4), np.int32), ValueError, r"quads espera N × 4 × 2, no la forma \(2, 4\)"),
    (np.zeros((1, 4, 2), np.float32), TypeError, "quads espera un array de enteros, no de float32"),
    ("quads", TypeError, "quads espera un array de enteros, no str"),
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
