"""rectangulos.analyse: what it takes, what it returns, and the other threads meanwhile."""
import sys
import threading
import time
import tracemalloc

import numpy as np
import pytest
import rectangulos

# Each mode's detections, by the attribute analyse() fills in that mode.
FILLED = {"contornos": "quads", "hough": "lines", "hough-prob": "segments",
          "hough-multiescala": "lines"}
# The trailing shape and element type of each kind of detection.
DETECTIONS = {"quads": ((4, 2), np.int32), "lines": ((2,), np.float32),
              "segments": ((4,), np.int32)}


def rectangles_frame(height=120, width=200):
    """A light frame with two dark rectangles, which every mode finds something in."""
    frame = np.full((height, width, 3), 200, np.uint8)
    frame[height // 5:height // 2, width // 6:width // 2] = (30, 60, 90)
    frame[height // 2:height - 10, width // 2:width - 15] = (90, 30, 20)
    return frame


def test_the_modes_are_the_commands_mode_names():
    assert FILLED.keys() == set(rectangulos.modes)


@pytest.mark.parametrize("mode", rectangulos.modes)
def test_returns_the_modes_detections_and_images_of_the_frames_shape(mode):
    frame = rectangles_frame()
    found = rectangulos.analyse(frame, mode, 20)
    assert found.mode == mode
    for name, (shape, dtype) in DETECTIONS.items():
        array = getattr(found, name)
        assert array.dtype == dtype and array.shape[1:] == shape, name
        assert (len(array) > 0) == (name == FILLED[mode]), name
    images = [found.annotated] if mode == "contornos" else [found.annotated, found.edges]
    for image in images:
        assert image.shape == frame.shape and image.dtype == np.uint8
        assert not np.shares_memory(image, frame)
    assert (found.edges is None) == (mode == "contornos")
    assert not np.array_equal(found.annotated, frame), "what was found is drawn"


@pytest.mark.parametrize("mode", rectangulos.modes)
def test_without_images_finds_the_same_and_draws_nothing(mode):
    frame = rectangles_frame()
    drawn = rectangulos.analyse(frame, mode, 20)
    found = rectangulos.analyse(frame, mode, 20, images=False)
    assert found.annotated is None and found.edges is None
    for name in DETECTIONS:
        assert np.array_equal(getattr(found, name), getattr(drawn, name)), name


VIEWS = {
    "rows reversed": lambda frame: frame[::-1],
    "every other column": lambda frame: frame[:, ::2],
    "a crop": lambda frame: frame[10:-10, 20:-20],
    "channels reversed": lambda frame: frame[:, :, ::-1],
    "column-major": np.asfortranarray,
}


@pytest.mark.parametrize("view", VIEWS.values(), ids=VIEWS.keys())
def test_analyses_a_view_as_its_copy(view):
    image = view(rectangles_frame())
    assert not image.flags.c_contiguous
    found = rectangulos.analyse(image, "hough-prob", 20)
    expected = rectangulos.analyse(np.ascontiguousarray(image), "hough-prob", 20)
    np.testing.assert_array_equal(found.segments, expected.segments)
    np.testing.assert_array_equal(found.annotated, expected.annotated)


FRAME = rectangles_frame(48, 64)
WRONG_INPUTS = {
    "a list": ([[[0, 0, 0]]], {}, TypeError, "image espera un array de NumPy, no list"),
    "floats": (FRAME.astype(np.float32), {}, TypeError,
               "image espera un array de uint8, no de float32"),
    "signed bytes": (FRAME.astype(np.int8), {}, TypeError, "un array de uint8, no de int8"),
    "two channels": (FRAME[:, :, :2], {}, ValueError,
                     r"× 4 \(BGRA\), no la forma \(48, 64, 2\)"),
    "five channels": (np.zeros((48, 64, 5), np.uint8), {}, ValueError,
                      r"forma \(48, 64, 5\)"),
    "one dimension": (FRAME[0, 0], {}, ValueError, r"forma \(3,\)"),
    "four dimensions": (FRAME[np.newaxis], {}, ValueError, r"forma \(1, 48, 64, 3\)"),
    "no rows": (FRAME[:0], {}, ValueError, r"image no tiene píxeles: forma \(0, 64, 3\)"),
    "no columns": (FRAME[:, :0], {}, ValueError, r"no tiene píxeles: forma \(48, 0, 3\)"),
    "an English mode": (FRAME, {"mode": "contours"}, ValueError,
                        "modo desconocido 'contours'; mode espera uno de 'contornos', 'hough'"),
    "a mode in capitals": (FRAME, {"mode": "HOUGH"}, ValueError, "modo desconocido 'HOUGH'"),
    "a mode that is not UTF-8": (FRAME, {"mode": "hough\ud800"}, ValueError,
                                 r"modo desconocido 'hough\\ud800'"),
    "a mode by number": (FRAME, {"mode": 1}, TypeError, "mode espera un str, no int"),
    "threshold 0": (FRAME, {"mode": "hough", "threshold": 0}, ValueError,
                    "threshold espera un número entero de 1 a 100, no 0$"),
    "threshold 101": (FRAME, {"threshold": 101}, ValueError, "de 1 a 100, no 101$"),
    "threshold 2**31": (FRAME, {"threshold": 2**31}, ValueError, "de 1 a 100, no 2147483648$"),
    "threshold 2**70": (FRAME, {"threshold": 2**70}, ValueError, "de 1 a 100$"),
    "threshold -2**70": (FRAME, {"threshold": -2**70}, ValueError, "de 1 a 100$"),
    "threshold 10**5000, more digits than str() gives": (
        FRAME, {"threshold": 10**5000}, ValueError, "de 1 a 100$"),
    "the largest NumPy uint64": (FRAME, {"threshold": np.uint64(2**64 - 1)}, ValueError,
                                 "de 1 a 100$"),
    "a NumPy int8 of -1": (FRAME, {"threshold": np.int8(-1)}, ValueError, "de 1 a 100, no -1$"),
    "a threshold as text": (FRAME, {"threshold": "40"}, TypeError,
                            "threshold espera un int, no str"),
    "a fractional threshold": (FRAME, {"threshold": 40.5}, TypeError,
                               "threshold espera un int, no float"),
    "a threshold of True": (FRAME, {"threshold": True}, TypeError,
                            "threshold espera un int, no bool$"),
    "a threshold of NumPy's True": (FRAME, {"threshold": np.bool_(True)}, TypeError,
                                    "threshold espera un int, no bool_$"),
    "images as a number": (FRAME, {"images": 0}, TypeError, "images espera un bool, no int"),
    "a misspelt keyword": (FRAME, {"thresold": 40}, TypeError,
                           "unexpected keyword argument 'thresold'"),
    "too many arguments": (FRAME, {"mode": "hough", "threshold": 9, "images": True, "x": 1},
                           TypeError, "unexpected keyword argument 'x'"),
    "a region as text": (FRAME, {"region": "0,0,10,10"}, TypeError,
                         r"region espera una tupla \(x, y, ancho, alto\) o None, no str"),
    "a region of three numbers": (FRAME, {"region": (0, 0, 10)}, ValueError,
                                  "region espera cuatro números .*, no 3$"),
    "a region with a float": (FRAME, {"region": (0, 0, 10.5, 10)}, TypeError,
                              r"region espera cuatro int \(x, y, ancho, alto\), no float"),
    "a region with a bool": (FRAME, {"region": (0, 0, True, 10)}, TypeError,
                             "region espera cuatro int .*, no bool"),
    "a region past an int": (FRAME, {"region": (0, 0, 2**31, 10)}, ValueError,
                             "region espera números enteros de -2147483648 a 2147483647"),
    "a region outside the image": (FRAME, {"region": (64, 0, 10, 10)}, ValueError,
                                   r"region no tiene ningún píxel de la imagen de 64 × 48: "
                                   r"\(64, 0, 10, 10\)$"),
    "a region of no width": (FRAME, {"region": [5, 5, 0, 10]}, ValueError,
                             "region no tiene ningún píxel"),
}


@pytest.mark.parametrize("image, options, error, message", WRONG_INPUTS.values(),
                         ids=WRONG_INPUTS.keys())
def test_refuses_wrong_inputs_with_a_clear_error(image, options, error, message):
    with pytest.raises(error, match=message) as raised:
        rectangulos.analyse(image, **options)
    # Never the image's pixels: one short line.
    assert len(str(raised.value)) < 160 and "\n" not in str(raised.value), str(raised.value)


@pytest.mark.parametrize("mode", rectangulos.modes)
@pytest.mark.parametrize("region", [(30, 20, 120, 80), (-10, 50, 100, 200), (0, 0, 200, 120)])
def test_a_region_finds_what_its_crop_finds_in_the_images_coordinates(mode, region):
    frame = rectangles_frame()
    found = rectangulos.analyse(frame, mode, 10, region=region)
    x, y, width, height = region
    x0, y0 = max(x, 0), max(y, 0)
    crop = frame[y0:y + height, x0:x + width]
    alone = rectangulos.analyse(np.ascontiguousarray(crop), mode, 10)
    assert (found.quads == alone.quads + [x0, y0]).all()
    assert (found.segments == alone.segments + [x0, y0, x0, y0]).all()
    rho, theta = alone.lines[:, 0].astype(np.float64), alone.lines[:, 1].astype(np.float64)
    assert (found.lines[:, 0] == (rho + x0 * np.cos(theta) + y0 * np.sin(theta)).astype(
        np.float32)).all()
    assert (found.lines[:, 1] == alone.lines[:, 1]).all()
    assert found.annotated.shape == frame.shape
    assert (found.annotated[y0:y0 + crop.shape[0], x0:x0 + crop.shape[1]] == alone.annotated).all()


# Grey, grey with one channel and BGRA frames, and the BGR frame cv2.cvtColor makes of each
# (GRAY2BGR repeats the grey level, BGRA2BGR drops alpha).
COLOUR = rectangles_frame()
OTHER_CHANNELS = {
    "grey": (COLOUR[:, :, 1], lambda grey: np.repeat(grey[:, :, np.newaxis], 3, axis=2)),
    "grey, one channel": (COLOUR[:, :, 1:2], lambda grey: np.repeat(grey, 3, axis=2)),
    "BGRA": (np.dstack([COLOUR, np.full(COLOUR.shape[:2], 7, np.uint8)]),
             lambda bgra: bgra[:, :, :3]),
}


@pytest.mark.parametrize("image, as_bgr", OTHER_CHANNELS.values(), ids=OTHER_CHANNELS.keys())
@pytest.mark.parametrize("mode", ["contornos", "hough-prob"])
def test_analyses_grey_and_bgra_frames_as_their_bgr_conversions(image, as_bgr, mode):
    found = rectangulos.analyse(image, mode, 20)
    expected = rectangulos.analyse(np.ascontiguousarray(as_bgr(image)), mode, 20)
    assert len(expected.quads) + len(expected.segments) > 0
    for name in ["quads", "segments", "annotated"]:
        np.testing.assert_array_equal(getattr(found, name), getattr(expected, name), name)
    assert found.annotated.shape == image.shape[:2] + (3,)


def test_other_threads_run_while_a_frame_is_analysed():
    # With a switch interval of 1000 s, a thread holding the interpreter lock keeps it until it
    # waits: the counting thread can only count while analyse() has released the lock.
    frame = rectangles_frame(1080, 1920)
    counter = [0]
    stop = threading.Event()

    def count():
        while not stop.is_set():
            counter[0] += 1
            time.sleep(0.001)

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    thread = threading.Thread(target=count)
    thread.start()
    try:
        # A few tries only in case the system gives the counting thread no turn in one.
        for _ in range(10):
            before = counter[0]
            rectangulos.analyse(frame)
            if counter[0] != before:
                break
    finally:
        stop.set()
        thread.join()
        sys.setswitchinterval(interval)
    assert counter[0] != before, "no other thread ran while frames were analysed"


@pytest.mark.parametrize("threshold", [np.int64(20), np.uint8(20), np.int8(20)],
                         ids=["int64", "uint8", "int8"])
def test_takes_a_numpy_integer_as_the_threshold(threshold):
    found = rectangulos.analyse(FRAME, "hough-prob", threshold)
    np.testing.assert_array_equal(found.segments, rectangulos.analyse(FRAME, "hough-prob", 20).segments)


@pytest.mark.parametrize("threshold", [1, 100])
def test_takes_the_thresholds_at_both_ends(threshold):
    assert rectangulos.analyse(FRAME, "hough", threshold).mode == "hough"


# A strip one pixel past each mode's limits (docs/command.md, "Memory"), height x width, and why.
MEMORY = "necesitaría 1001 MB de memoria, y el máximo es 1000 MB"
PAST_THE_LIMITS = {
    "contornos": ((26041666, 2), MEMORY),
    "hough": ((1, 451119), MEMORY),
    "hough-prob": ((4034529, 1), MEMORY),
    "hough-multiescala": ((356607, 2), "podría llevar hasta 201 s de cálculo, y el máximo es 200 s"),
}
# The layouts analyse() takes, as views of no memory of their own (their strides are 0): any copy
# or conversion of one would take the image's whole size.
LAYOUTS = {"BGR": (3,), "grey": (), "grey with one channel": (1,), "BGRA": (4,)}


@pytest.mark.parametrize("mode", PAST_THE_LIMITS)
@pytest.mark.parametrize("layout", LAYOUTS.values(), ids=LAYOUTS.keys())
def test_refuses_a_strip_past_its_modes_limits_before_copying_it(mode, layout):
    (height, width), cause = PAST_THE_LIMITS[mode]
    image = np.broadcast_to(np.uint8(0), (height, width) + layout)
    tracemalloc.start()
    try:
        with pytest.raises(ValueError) as raised:
            rectangulos.analyse(image, mode=mode)
        peak = tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()
    assert str(raised.value) == (f"El fotograma de {width} x {height} tiene una forma que este "
                                 f"modo no puede analizar: {cause}.")
    assert peak < 1_000_000


@pytest.mark.parametrize("mode", rectangulos.modes)
def test_analyses_strips_of_a_hundred_thousand_pixels_in_every_mode(mode):
    rng = np.random.default_rng(3)
    for shape in [(1, 100_000), (100_000, 1), (2, 100_000)]:
        found = rectangulos.analyse(rng.integers(0, 256, shape + (3,), np.uint8), mode=mode)
        assert found.annotated.shape == shape + (3,)
