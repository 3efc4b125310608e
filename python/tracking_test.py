"""rectangulos.Tracker and rectangulos.crop: what they take, what they return, and results
that travel between processes."""
import os
import pickle
import subprocess
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path
from types import SimpleNamespace

import numpy as np
import pytest
import rectangulos

ROOT = Path(__file__).resolve().parents[1]


def frame(i, shown=True):
    """A light frame with a dark rectangle 4 pixels further right each frame."""
    image = np.full((240, 320, 3), 200, np.uint8)
    if shown:
        image[50:150, 40 + 4 * i:180 + 4 * i] = 30
    return image


def findings(mode="contornos", quads=(), lines=(), segments=()):
    """A result of analyse()'s shape, with findings made up."""
    return SimpleNamespace(mode=mode, quads=np.array(quads, np.int32).reshape(-1, 4, 2),
                           lines=np.array(lines, np.float32).reshape(-1, 2),
                           segments=np.array(segments, np.int32).reshape(-1, 4),
                           annotated=None, edges=None)


def rectangle(x, y, w, h):
    return [[x, y], [x + w, y], [x + w, y + h], [x, y + h]]


def the_rectangles_track(tracked):
    """The track of the moving rectangle, not of the frame's border."""
    return next(t for t in tracked.tracks if t.corners[0][0] > 10)


def test_follows_a_rectangle_through_frames_it_is_missing_from():
    tracker = rectangulos.Tracker()
    for i in range(20):
        shown = not 8 <= i < 12
        found = rectangulos.analyse(frame(i, shown), "contornos", images=False)
        tracked = tracker.update(found, i / 30, frame(i, shown))
        assert tracked.mode == "contornos" and tracked.ended == []
        track = the_rectangles_track(tracked)
        assert track.id == 1 and track.age == i + 1
        assert track.state == ("perdido" if not shown else "nuevo" if i < 2 else "estable")
        assert track.corners.dtype == np.float64 and track.corners.shape == (4, 2)
        assert track.line is None and track.segment is None
        # The rectangle's outer edges, within a pixel, predicted while missing.
        np.testing.assert_allclose(track.corners[0], [39.5 + 4 * i, 49.5], atol=1)
        assert (track.raw_index is None) == (not shown)
        if shown:
            assert 0 <= track.raw_index < len(found.quads)


def test_follows_lines_and_segments():
    tracker = rectangulos.Tracker()
    for i in range(5):
        tracked = tracker.update(findings("hough", lines=[[100 + i, 0.5], [101 + i, 0.5]]), i)
        assert [t.id for t in tracked.tracks] == [1], "two findings of one line"
        line = tracked.tracks[0].line
        assert line.dtype == np.float64 and line.shape == (2,)
        assert tracked.tracks[0].corners is None
    tracked = tracker.update(findings("hough-prob", segments=[[10, 20, 200, 30]]), 5)
    assert tracked.ended == [1], "a change of mode ends every track"
    np.testing.assert_array_equal(tracked.tracks[0].segment, [10, 20, 200, 30])


def test_gives_an_outlines_duplicates_to_one_track():
    tracker = rectangulos.Tracker()
    for i in range(10):
        quads = [rectangle(100 + i, 100, 120, 90), rectangle(103 + i, 102, 115, 86),
                 rectangle(98 + i, 99, 124, 93)]
        tracked = tracker.update(findings(quads=quads), i / 30)
        assert len(tracked.tracks) == 1 and tracked.tracks[0].id == 1


def track_clip(threads_hint):
    tracker = rectangulos.Tracker(best_crops=True)
    frames = [tracker.update(rectangulos.analyse(frame(i), images=False), i / 30, frame(i))
              for i in range(12)]
    return frames + [tracker.finish()]


def test_results_pickle_and_come_back_from_a_process_pool():
    tracked = track_clip(0)
    copy = pickle.loads(pickle.dumps(tracked))
    for original, again in zip(tracked, copy):
        assert isinstance(again, rectangulos.TrackedFrame)
        assert again.mode == original.mode and again.ended == original.ended
        for a, b in zip(original.tracks, again.tracks):
            assert (a.id, a.state, a.seen, a.age, a.raw_index) == (b.id, b.state, b.seen, b.age,
                                                                   b.raw_index)
            np.testing.assert_array_equal(a.corners, b.corners)
        for a, b in zip(original.crops, again.crops):
            assert (a.id, a.frame, a.seconds, a.sharpness) == (b.id, b.frame, b.seconds,
                                                               b.sharpness)
            np.testing.assert_array_equal(a.image, b.image)
    with ProcessPoolExecutor(max_workers=2) as pool:
        results = list(pool.map(track_clip, range(2)))
    for result in results:
        for a, b in zip(result, tracked):
            assert [(t.id, t.state) for t in a.tracks] == [(t.id, t.state) for t in b.tracks]
            for s, t in zip(a.tracks, b.tracks):
                np.testing.assert_array_equal(s.corners, t.corners)


def test_keeps_one_straight_crop_of_each_stable_track():
    crops = track_clip(0)[-1].crops
    assert sorted(c.id for c in crops) == [1, 2]
    rectangle_crop = next(c for c in crops if c.id == 1)
    assert rectangle_crop.image.dtype == np.uint8 and rectangle_crop.image.shape == (100, 140, 3)
    assert (rectangle_crop.image < 60).mean() > 0.95, "the dark rectangle, straightened"


BAD_SETTINGS = {
    "an unknown setting": ({"gate": 3}, TypeError, "ningún ajuste llamado 'gate'"),
    "an int as a str": ({"max_tracks": "8"}, TypeError, "max_tracks espera un int, no str"),
    "a bool as an int": ({"max_tracks": True}, TypeError, "max_tracks espera un int, no bool"),
    "a float as a bool": ({"best_crops": 1.0}, TypeError, "best_crops espera un bool, no float"),
    "a str as a float": ({"gate_distance": "2"}, TypeError, "gate_distance espera un float"),
    "out of range": ({"stable_window": 40}, ValueError, "stable_window debe ser un entero de 1"),
    "not finite": ({"max_missed_seconds": float("inf")}, ValueError, "max_missed_seconds debe"),
}


@pytest.mark.parametrize("settings, error, message", BAD_SETTINGS.values(), ids=BAD_SETTINGS)
def test_refuses_bad_settings(settings, error, message):
    with pytest.raises(error, match=message):
        rectangulos.Tracker(**settings)


def test_takes_settings_by_name_alone():
    with pytest.raises(TypeError, match="por nombre"):
        rectangulos.Tracker(1.0)
    rectangulos.Tracker(max_missed_seconds=2, max_tracks=8, refine_corners=False)


BAD_UPDATES = {
    "not a result": (lambda: ([1, 2], 0.0, None), TypeError, "FrameAnalysis .*, no list"),
    "an unknown mode": (lambda: (findings("círculos"), 0.0, None), ValueError, "result.mode"),
    "quads of another shape": (lambda: (SimpleNamespace(**{**vars(findings()),
                                                           "quads": np.zeros((2, 4))}),
                                        0.0, None), ValueError, "result.quads espera .* N × 4 × 2"),
    "a time as a str": (lambda: (findings(), "0", None), TypeError, "t espera un número"),
    "a time as a bool": (lambda: (findings(), True, None), TypeError, "no bool"),
    "a time out of order": (lambda: (findings(), -1.0, None), ValueError, "es anterior"),
    "a frame of floats": (lambda: (findings(), 1.0, np.zeros((4, 4, 3))), TypeError, "uint8"),
    "a frame of 2 channels": (lambda: (findings(), 1.0, np.zeros((4, 4, 2), np.uint8)),
                              ValueError, r"frame espera una imagen .* no de forma \(4, 4, 2\)"),
}


@pytest.mark.parametrize("arguments, error, message", BAD_UPDATES.values(), ids=BAD_UPDATES)
def test_refuses_bad_updates_and_goes_on(arguments, error, message):
    tracker = rectangulos.Tracker()
    tracker.update(findings(quads=[rectangle(50, 50, 80, 60)]), 0.5)
    with pytest.raises(error, match=message):
        tracker.update(*arguments())
    tracked = tracker.update(findings(quads=[rectangle(50, 50, 80, 60)]), 0.6)
    assert [(t.id, t.age) for t in tracked.tracks] == [(1, 2)]


def test_crops_a_quadrilateral_to_its_own_proportions():
    image = frame(0)
    corners = [[39.5, 49.5], [179.5, 49.5], [179.5, 149.5], [39.5, 149.5]]
    straight = rectangulos.crop(image, corners)
    assert straight.shape == (100, 140, 3) and straight.dtype == np.uint8
    assert (straight < 60).mean() > 0.95
    assert rectangulos.crop(image, np.array(corners), 70).shape == (50, 70, 3)
    assert rectangulos.crop(image[:, :, 0], corners).shape == (100, 140)


BAD_CROPS = {
    "corners of another shape": ((frame(0), [[0, 0], [1, 1]], 100), ValueError, "4 × 2"),
    "corners enclosing nothing": ((frame(0), [[0, 0]] * 4, 100), ValueError, "superficie"),
    "a side under 1": ((frame(0), rectangle(0, 0, 9, 9), 0), ValueError, "1 píxel"),
    "a side as a float": ((frame(0), rectangle(0, 0, 9, 9), 2.5), TypeError, "int, no float"),
    "a list for an image": (([[0]], rectangle(0, 0, 9, 9), 10), TypeError, "no list"),
}


@pytest.mark.parametrize("arguments, error, message", BAD_CROPS.values(), ids=BAD_CROPS)
def test_refuses_what_cannot_be_cropped(arguments, error, message):
    with pytest.raises(error, match=message):
        rectangulos.crop(*arguments)


def test_the_tracking_example_runs_and_type_checks_strictly():
    example = ROOT / "examples/track_example.py"
    run = subprocess.run([sys.executable, example], capture_output=True, text=True, check=True)
    lines = run.stdout.splitlines()
    assert "1: 140 x 100" in lines and any(" 1 perdido " in line for line in lines)
    with tempfile.TemporaryDirectory() as cache:
        checked = subprocess.run(
            [sys.executable, "-m", "mypy", "--strict", "--cache-dir", cache, example],
            capture_output=True, text=True, env=dict(os.environ, MYPYPATH=""))
    assert checked.returncode == 0, checked.stdout + checked.stderr
