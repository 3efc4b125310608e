"""Every line rectangulos-cli writes passes the JSON Schema installed with it, keys in order."""
import json
import os
import subprocess
from pathlib import Path

import jsonschema
import pytest
import rectangulos

from matches_cli_test import THRESHOLD, sample_frames
from raw_avi import write_avi

SCHEMA = Path(__file__).resolve().parents[1] / "cli/linea.schema.json"


def validator():
    schema = json.loads(SCHEMA.read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema)


@pytest.mark.parametrize("mode", rectangulos.modes)
def test_every_line_passes_the_schema_with_its_time(tmp_path, mode):
    write_avi(tmp_path / "frames.avi", sample_frames(), fps=30)
    run = subprocess.run(
        [os.environ["RECTANGULOS_CLI"], "--modo", mode, "--umbral", str(THRESHOLD),
         "--json", "-", str(tmp_path / "frames.avi")],
        capture_output=True, text=True, check=True)
    lines = [json.loads(line) for line in run.stdout.splitlines()]
    assert len(lines) == 3
    for number, line in enumerate(lines):
        validator().validate(line)
        assert list(line)[:2] == ["frame", "t"]
        assert line["t"] == round(number / 30, 6)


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
