"""The README's examples are the files in examples/; its Python and command ones work as shown."""
import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[1]
EXAMPLES = ["examples/consumer.cc", "examples/CMakeLists.txt", "examples/analyse_example.py",
            "examples/track_example.py"]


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


def readme_block(first_line):
    """The indented block of the README that starts with first_line, as printed, dedented."""
    lines = (ROOT / "README.md").read_text().splitlines()
    start = lines.index("    " + first_line)
    block = []
    for line in lines[start:]:
        if line and not line.startswith("    "):
            break
        block.append(line[4:])
    return "\n".join(block).strip() + "\n"


def test_the_plot_snippet_draws_the_detections_over_time(tmp_path):
    pytest.importorskip("matplotlib")
    from matches_cli_test import THRESHOLD, sample_frames
    from raw_avi import write_avi
    write_avi(tmp_path / "frames.avi", sample_frames())
    subprocess.run([os.environ["RECTANGULOS_CLI"], "--modo", "hough-prob", "--umbral",
                    str(THRESHOLD), "--json", tmp_path / "segmentos.jsonl",
                    tmp_path / "frames.avi"], check=True, capture_output=True)
    snippet = readme_block("# Detections over time, from the JSON lines of one run.")
    # Matplotlib's font cache goes to the test's folder, not the user's home.
    env = dict(os.environ, MPLCONFIGDIR=str(tmp_path))
    labels = "\nprint(plt.gca().get_xlabel(), plt.gca().get_ylabel(), sep='|')"
    run = subprocess.run([sys.executable, "-c", snippet + labels], cwd=tmp_path, env=env,
                         check=True, capture_output=True, text=True)
    # The axes in Spanish, whatever the mode's JSON key.
    assert run.stdout.strip() == "tiempo (s)|segmentos por fotograma"
    png = (tmp_path / "detecciones.png").read_bytes()
    assert png.startswith(b"\x89PNG\r\n\x1a\n")
    # Width and height from the IHDR chunk: Matplotlib's 6.4 x 4.8 inches at 80 dots an inch.
    assert (int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")) == (512, 384)


def readme_sessions(first_command):
    """The commands of the README's indented block that starts with "$ first_command", each with
    the lines printed after it, as [(command, [line, ...]), ...]."""
    block = readme_block("$ " + first_command).splitlines()
    sessions = []
    for line in block:
        if line.startswith("$ "):
            sessions.append([line[2:], []])
        elif sessions[-1][0].endswith("\\"):
            sessions[-1][0] = sessions[-1][0][:-1] + line.strip()
        elif line:
            sessions[-1][1].append(line)
    return sessions


def printed_as_shown(shown, printed):
    """True when a line printed matches one the README shows: whole, up to a "..." that cuts it
    short, or, in a line of speed, with the time and rate of this machine."""
    if "..." in shown:
        return printed.startswith(shown.split("...")[0])
    speed = re.fullmatch(r"(\d+ fotogramas) en [\d,]+ s \([\d,]+ fotogramas/s\)", shown)
    if speed:
        return re.fullmatch(speed.group(1) + r" en [\d,]+ s \([\d,]+ fotogramas/s\)",
                            printed) is not None
    return printed == shown


def test_the_commands_single_runs_print_what_the_readme_shows(tmp_path):
    # Run from a folder laid out as a checkout: the sample clip under media/, the command under
    # build/cli/ (a link; the command finds its modules beside its real file).
    (tmp_path / "build/cli").mkdir(parents=True)
    (tmp_path / "build/cli/rectangulos-cli").symlink_to(os.environ["RECTANGULOS_CLI"])
    (tmp_path / "media").symlink_to(ROOT / "media")
    for first in ["build/cli/rectangulos-cli --modo hough --json - media/",
                  "build/cli/rectangulos-cli --modo hough-prob --umbral 60 --json segmentos.jsonl"]:
        first_line = next(line[6:] for line in (ROOT / "README.md").read_text().splitlines()
                          if line.startswith("    $ " + first))
        for command, shown in readme_sessions(first_line):
            # The command's standard error joins what head prints in either order.
            run = subprocess.run(["bash", "-c", command], cwd=tmp_path, capture_output=True,
                                 text=True)
            printed = (run.stdout + run.stderr).splitlines()
            for line in shown:
                match = next((p for p in printed if printed_as_shown(line, p)), None)
                assert match is not None, f"{command}: {line!r} not in {printed!r}"
                printed.remove(match)
            assert printed == [], command
