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


# Every filter, and the object a line then holds of them, as the settings file writes it.
FILTERS = ("--area", "100,50000", "--aspecto", "1,3.5", "--direccion", "170,10",
           "--longitud-minima", "12.5")
FILTERS_RAN = {"area": [100, 50000], "aspecto": [1, 3.5], "direccion": [170, 10],
               "longitud_minima": 12.5}


@lru_cache(maxsize=None)
def lines_of(mode, folder, *options):
    """The JSON lines of a run of mode over the sample frames, at 30 frames a second."""
    video = Path(folder) / "frames.avi"
    if not video.exists():
        write_avi(video, sample_frames(), fps=30)
    run = subprocess.run(
        [os.environ["RECTANGULOS_CLI"], "--modo", mode, "--umbral", str(THRESHOLD),
         *options, "--json", "-", str(video)],
        capture_output=True, text=True, check=True)
    return [json.loads(line) for line in run.stdout.splitlines()]


# The keys only --seguimiento adds, as their descriptions say.
TRACKING = "Con --seguimiento"


def tracking_keys():
    return [key for key, value in schema()["properties"].items()
            if value["description"].startswith(TRACKING)]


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


@pytest.mark.parametrize("mode", rectangulos.modes)
def test_a_filtered_line_passes_the_schema_and_says_which_filters_ran(folder, mode):
    lines = lines_of(mode, folder, *FILTERS)
    assert len(lines) == 3
    for line in lines:
        validator().validate(line)
        assert list(line) == [key for key in schema()["properties"] if key in line]
        assert line["filters"] == FILTERS_RAN


@pytest.mark.parametrize("mode", rectangulos.modes)
def test_every_line_with_tracks_passes_the_schema_with_the_trackers_fields(folder, mode):
    lines = lines_of(mode, folder, "--seguimiento")
    assert [{k: v for k, v in line.items() if k not in tracking_keys()} for line in lines] == \
        lines_of(mode, folder)
    stubs = (Path(rectangulos.__file__).parent / "__init__.pyi").read_text()
    track = re.search(r"^class Track:\n((?:    .*\n|\n)*)", stubs, re.M)[1]
    properties = re.findall(r"def (\w+)\(self\)", track)
    for line in lines:
        validator().validate(line)
        assert list(line) == [key for key in schema()["properties"] if key in line]
        assert "tracks" in line
        # A track's keys are those of the package's Track, its place under the mode's kind.
        for tracked in line["tracks"]:
            assert set(tracked) <= set(properties), tracked


# The fields only the lines of some inputs hold, and where the schema's description says so.
SOURCE_FIELDS = {"file": "en una carpeta o lista de imágenes", "dropped": "en una transmisión"}


def run_lines(*args):
    run = subprocess.run([os.environ["RECTANGULOS_CLI"], "--json", "-", *args],
                         capture_output=True, text=True, check=True)
    return [json.loads(line) for line in run.stdout.splitlines()]


def test_the_lines_of_images_and_of_a_stream_pass_the_schema_with_their_fields(folder):
    images = Path(folder) / "imagenes"
    images.mkdir(exist_ok=True)
    video = Path(folder) / "frames.avi"
    if not video.exists():
        write_avi(video, sample_frames(), fps=30)
    for i in range(2):
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", str(video), "-vf", f"select=eq(n\\,{i})",
                        "-frames:v", "1", str(images / f"foto{i}.png")], check=True)
    served = Path(folder) / "frames.mkv"
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", str(video), "-c:v", "mjpeg", str(served)],
                   check=True)
    server = subprocess.Popen(
        ["/usr/bin/python3", str(Path(__file__).resolve().parents[1] / "testing/http_test_server.py"),
         "file", str(served), "video/x-matroska"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
        text=True)
    try:
        stream = run_lines(f"http://127.0.0.1:{int(server.stdout.readline())}/frames.mkv")
    finally:
        server.stdin.close()
        server.wait()
    for lines, key in [(run_lines(str(images)), "file"), (stream, "dropped")]:
        assert lines, key
        for line in lines:
            validator().validate(line)
            assert list(line) == [k for k in schema()["properties"] if k in line]
            assert list(line)[:3] == ["frame", "t", key]
        assert f"{key} ({SOURCE_FIELDS[key]})" in schema()["description"]
    assert [line["file"] for line in run_lines(str(images))] == ["foto0.png", "foto1.png"]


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
        # The filters that ran are no finding of the analysis (a filtered run's lines hold them),
        # nor is where the frame came from (the lines of some inputs hold that).
        if key in every_line or key == "filters" or key in tracking_keys() or key in SOURCE_FIELDS:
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
    {"frame": 0, "t": 0, "quads": [], "tracks": [{"id": 1, "state": "estable", "seen": 1,
                                                  "age": 1}]},
    {"frame": 0, "t": 0, "quads": [], "tracks": [{"id": 0, "state": "nuevo", "seen": 1, "age": 1,
                                                  "line": [1, 0.5]}]},
    {"frame": 0, "t": 0, "quads": [], "tracks": [{"id": 1, "state": "quieto", "seen": 1,
                                                  "age": 1, "line": [1, 0.5]}]},
    {"frame": 0, "t": 0, "quads": [], "tracks": [], "ended": []},
    {"frame": 0, "t": 0, "file": 3, "quads": []},
    {"frame": 0, "t": 0, "dropped": -1, "quads": []},
])
def test_the_schema_refuses_lines_the_command_never_writes(line):
    with pytest.raises(jsonschema.ValidationError):
        validator().validate(line)
