"""rectangulos.filter_detections: the library's filters over a FrameAnalysis, from Python."""
import numpy as np
import pytest
import rectangulos


def frame():
    """Two dark rectangles of different sizes and a thin bar on a light frame."""
    image = np.full((240, 320, 3), 200, np.uint8)
    image[20:120, 20:220] = (30, 60, 90)
    image[150:190, 240:280] = (90, 30, 20)
    image[200:203, 10:310] = 0
    return image


def areas(quads):
    x, y = quads[:, :, 0].astype(np.float64), quads[:, :, 1].astype(np.float64)
    return np.abs((x * np.roll(y, -1, axis=1) - np.roll(x, -1, axis=1) * y).sum(axis=1)) / 2


def test_keeps_the_quadrilaterals_of_an_area_and_the_images_as_they_are():
    found = rectangulos.analyse(frame(), "contornos")
    kept = rectangulos.filter_detections(found, area=(10000, 1e9))
    assert len(kept.quads) > 0 and len(kept.quads) < len(found.quads)
    assert (areas(kept.quads) >= 10000).all()
    assert (kept.quads == found.quads[areas(found.quads) >= 10000]).all()
    assert kept.annotated is found.annotated and kept.mode == "contornos"


def test_keeps_long_near_horizontal_segments():
    found = rectangulos.analyse(frame(), "hough-prob", 20)
    kept = rectangulos.filter_detections(found, direction=(175, 5), min_length=150)
    s = found.segments.astype(np.float64)
    direction = np.round(np.degrees(np.arctan2(-(s[:, 3] - s[:, 1]), s[:, 2] - s[:, 0])), 4) % 180
    length = np.hypot(s[:, 2] - s[:, 0], s[:, 3] - s[:, 1])
    wanted = ((direction >= 175) | (direction <= 5)) & (length >= 150)
    assert wanted.any() and not wanted.all()
    assert (kept.segments == found.segments[wanted]).all()


def test_without_filters_keeps_everything():
    found = rectangulos.analyse(frame(), "hough", 20)
    assert (rectangulos.filter_detections(found).lines == found.lines).all()


WRONG = {
    "an area as text": ({"area": "1,2"}, TypeError, "area espera una tupla"),
    "an area of one number": ({"area": (1,)}, ValueError, "area espera dos números"),
    "an area upside down": ({"area": (10, 1)}, ValueError, "0 <= mínimo <= máximo"),
    "an aspect under 1": ({"aspect": (0.5, 2)}, ValueError, "1 <= mínimo <= máximo"),
    "a direction past 180": ({"direction": (0, 200)}, ValueError, "de 0 a 180 grados"),
    "a direction of a bool": ({"direction": (True, 20)}, TypeError, "dos números, no bool"),
    "a negative length": ({"min_length": -1}, ValueError, "min_length espera un número de 0"),
    "a length as text": ({"min_length": "3"}, TypeError, "min_length espera un número o None"),
    "a length not a number": ({"min_length": float("nan")}, ValueError, "min_length"),
}


@pytest.mark.parametrize("options, error, message", WRONG.values(), ids=WRONG.keys())
def test_refuses_wrong_filters_with_a_clear_error(options, error, message):
    found = rectangulos.analyse(frame(), "hough-prob")
    with pytest.raises(error, match=message):
        rectangulos.filter_detections(found, **options)
