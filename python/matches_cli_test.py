"""analyse() returns exactly what rectangulos-cli writes for the same frames."""
import json
import os
import subprocess
from pathlib import Path

import numpy as np
import pytest
import rectangulos

from raw_avi import write_avi

# Low enough for every mode to find lines in these frames.
THRESHOLD = 20


def sample_frames():
    """Three 320 x 240 frames: two filled rectangles and a sloping bar that move."""
    rows, columns = np.indices((240, 320))
    frames = []
    for i in range(3):
        frame = np.full((240, 320, 3), (40, 50, 60), np.uint8)
        frame[25 + 4 * i:145 + 7 * i, 30 + 7 * i:200 + 13 * i] = (210, 190, 170)
        frame[160:205, 190 + 6 * i:300] = (20, 200, 90)
        frame[np.abs(rows - 0.4 * columns - 60 - 8 * i) < 3] = 230
        frames.append(frame)
    return frames


def command_lines(path, mode):
    """The JSON lines rectangulos-cli writes for the video at path."""
    run = subprocess.run(
        [os.environ["RECTANGULOS_CLI"], "--modo", mode, "--umbral", str(THRESHOLD),
         "--json", "-", str(path)],
        capture_output=True, text=True, check=True)
    return [json.loads(line) for line in run.stdout.splitlines()]


@pytest.mark.parametrize("mode", rectangulos.modes)
def test_returns_what_the_command_writes(tmp_path, mode):
    frames = sample_frames()
    write_avi(tmp_path / "frames.avi", frames)
    lines = command_lines(tmp_path / "frames.avi", mode)
    assert [line["frame"] for line in lines] == list(range(len(frames)))
    # What every line holds, the frame's number and time, is the run's; the rest the analysis's.
    schema = json.loads(Path(os.environ["RECTANGULOS_LINE_SCHEMA"]).read_text())
    every_line = set(schema["required"])
    for frame, line in zip(frames, lines):
        (key,) = line.keys() - every_line
        found = getattr(rectangulos.analyse(frame, mode, THRESHOLD), key)
        # Floats are written with 9 significant digits: read back, the same float32.
        written = np.array(line[key], found.dtype).reshape((-1,) + found.shape[1:])
        assert len(written) > 0, "nothing found to compare"
        np.testing.assert_array_equal(found, written)
