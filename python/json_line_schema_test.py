"""Every line rectangulos-cli writes passes the JSON Schema the build makes from the fields'
table (cli/outputs/json_lines.cc), keys in order; and the package documents the fields it shares
with the line, in its docstrings and its stubs, for the modes that write them."""
import json
import os
import re
import subprocess
from functools import lru_cache
from pathlib import Path

import jsonschema
import pytest
import rectangulos

from matches_cli_test import THRESHOLD, sample_frames
from raw_avi import write_avi

SCHEMA = Path(os.environ["RECTANGULOS_LINE_SCHEMA"])


def schema():
    return json.loads(SCHEMA.read_text())


def validator():
    jsonschema.Draft202012Validator.check_schema(schema())
    return jsonschema.Draft202012Validator(schema())


@lru_cache(maxsize=None)
def lines_of(mode, folder):
    """The JSON lines of a run of mode over the sample frames, at 30 frames a second."""
    video = Path(folder) / "frames.avi"
    if not video.exists():
        write_avi(video, sample_frames(), fps=30)
    run = subprocess.run(
        [os.environ["RECTANGULOS_CLI"], "--modo", mode, "--umbral", str(THRESHOLD),
         "--json", "-", str(video)],
        capture_output=True, text=True, check=True)
    return [json.loads(line) for line in run.stdout.splitlines()]


@pytest.fixture(scope="module")
def folder(tmp_path_factory):
    return str(tmp_path_factory.mktemp("frames"))


@pytest.mark.parametrize("mode", rectangulos.modes)
def test_every_line_passes_the_schema_with_its_time(folder, mode):
    lines = lines_of(mode, folder)
    assert len(lines) == 3
    for number, line in enumerate(lines):
        validator().validate(line)
        assert list(line) == [key for key in schema()["properties"] if key in line]
        assert list(line)[:2] == ["frame", "t"]
        assert line["t"] == round(number / 30, 6)


def modes_holding(key, folder):
    return [mode for mode in rectangulos.modes if key in lines_of(mode, folder)[0]]


def the_modes(modes):
    """"modo contornos", "modos hough y hough-multiescala"."""
    return ("modo " if len(modes) == 1 else "modos ") + (
        modes[0] if len(modes) == 1 else ", ".join(modes[:-1]) + " y " + modes[-1])


def stub_properties():
    """The properties the package's type stubs give FrameAnalysis."""
    stubs = (Path(rectangulos.__file__).parent / "__init__.pyi").read_text()
    frame_analysis = re.search(r"^class FrameAnalysis:\n((?:    .*\n|\n)*)", stubs, re.M)[1]
    return re.findall(r"@property\n    def (\w+)\(self\)", frame_analysis)


def test_the_package_documents_what_a_line_holds_for_the_modes_that_write_it(folder):
    described = schema()
    every_line = described["required"]
    assert every_line == [key for key in described["properties"] if
                          all(key in lines_of(mode, folder)[0] for mode in rectangulos.modes)]
    for key in described["properties"]:
        if key in every_line:
            continue
        modes = modes_holding(key, folder)
        assert modes, key
        # What the frame's analysis found, under the same name in FrameAnalysis.
        assert key in stub_properties()
        assert getattr(rectangulos.FrameAnalysis, key).__doc__.endswith(f"; {the_modes(modes)}.")
        assert f"{key} en el {the_modes(modes)}" in described["description"] or \
            f"{key} en los {the_modes(modes)}" in described["description"]


@pytest.mark.parametrize("line", [
    {"frame": 0, "quads": []},
    {"frame": 0, "t": 0, "quads": [], "lines": []},
    {"frame": -1, "t": 0, "lines": []},
    {"frame": 0, "t": "0", "lines": []},
    {"frame": 0, "t": 0, "quads": [[[1, 2], [3, 4], [5, 6]]]},
    {"frame": 0, "t": 0, "segments": [[1, 2, 3]]},
    {"frame": 0, "t": 0, "lines": [[1.5, 0.1]], "extra": 1},
])
def test_the_schema_refuses_lines_the_command_never_writes(line):
    with pytest.raises(jsonschema.ValidationError):
        validator().validate(line)
