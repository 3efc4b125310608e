"""The README's examples are the files in examples/; its Python and command ones work as shown,
those it links in docs/command.md too, and its tables of options name the command's options."""
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[1]
# Each example, and the document that shows it: the README, or the page of docs/ it links.
EXAMPLES = {"examples/consumer.cc": "README.md", "examples/CMakeLists.txt": "README.md",
            "examples/analyse_example.py": "README.md",
            "examples/track_example.py": "docs/library.md"}


@pytest.mark.parametrize("example, document", EXAMPLES.items(), ids=EXAMPLES)
def test_the_readme_shows_the_example_file(example, document):
    lines = (ROOT / example).read_text().splitlines(keepends=True)
    indented = "".join("    " + line if line.strip() else line for line in lines)
    assert indented in (ROOT / document).read_text()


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


def readme_block(first_line, document="README.md"):
    """The indented block of the README (or of another document the README links) that starts
    with first_line, as printed, dedented."""
    lines = (ROOT / document).read_text().splitlines()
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
    # The README links the snippet in docs/command.md, "The JSON lines".
    snippet = readme_block("# Lo hallado a lo largo del tiempo, de las líneas JSON de una ejecución.",
                           "docs/command.md")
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


def readme_sessions(first_command, document="README.md"):
    """The commands of the README's (or document's) indented block that starts with
    "$ first_command", each with the lines printed after it, as [(command, [line, ...]), ...]."""
    block = readme_block("$ " + first_command, document).splitlines()
    sessions = []
    for line in block:
        if line.startswith("$ "):
            sessions.append([line[2:], []])
        elif sessions[-1][0].endswith("\\"):
            sessions[-1][0] = sessions[-1][0][:-1] + line.strip()
        elif line:
            sessions[-1][1].append(line)
    return sessions


# A time and rate, which are this machine's.
SPEED = r"en [\d,]+ s \([\d,]+ fotogramas/s\)"


def printed_as_shown(shown, printed):
    """True when a line printed matches one the README shows: whole, up to a "..." that cuts it
    short, or with the times and rates of this machine in place of those shown."""
    if "..." in shown:
        return printed.startswith(shown.split("...")[0])
    pattern = SPEED.join(re.escape(part) for part in re.split(SPEED, shown))
    return re.fullmatch(pattern, printed) is not None


def checkout_like(folder):
    """Lays folder out as a checkout: the sample clip under media/, the command under build/cli/
    (a link; the command finds its modules beside its real file)."""
    (folder / "build/cli").mkdir(parents=True)
    (folder / "build/cli/rectangulos-cli").symlink_to(os.environ["RECTANGULOS_CLI"])
    (folder / "media").symlink_to(ROOT / "media")


def run_as_shown(folder, first, address=None, document="README.md"):
    """Runs the README's (or document's) session that starts with "$ first" in folder, each
    command's lines printed, in any order, those it shows; the stream's address shown read as
    address."""
    first_line = next(line[6:] for line in (ROOT / document).read_text().splitlines()
                      if line.startswith("    $ " + first))
    for command, shown in readme_sessions(first_line, document):
        if address:
            command = command.replace(STREAM_SHOWN, address)
        # The command's standard error joins what head prints in either order, and a batch
        # run's files end in either order.
        run = subprocess.run(["bash", "-c", command], cwd=folder, capture_output=True, text=True)
        printed = (run.stdout + run.stderr).splitlines()
        for line in shown:
            match = next((p for p in printed if printed_as_shown(line, p)), None)
            assert match is not None, f"{command}: {line!r} not in {printed!r}"
            printed.remove(match)
        assert printed == [], command


def test_the_commands_single_runs_print_what_the_readme_shows(tmp_path):
    checkout_like(tmp_path)
    for first in ["build/cli/rectangulos-cli --modo hough --json - media/",
                  "build/cli/rectangulos-cli --modo hough-prob --umbral 60 --json segmentos.jsonl",
                  "build/cli/rectangulos-cli --seguimiento --max-fotogramas 13"]:
        run_as_shown(tmp_path, first)


# The stream the README's session of inputs reads, served by the test's own RTSP server.
STREAM_SHOWN = "rtsp://127.0.0.1:8554/video"


def rtsp_server(clip):
    """GStreamer's RTSP server on 127.0.0.1 (testing/rtsp_test_server.py) serving clip, and its
    address; it ends when its standard input closes."""
    server = subprocess.Popen(["/usr/bin/python3", str(ROOT / "testing/rtsp_test_server.py"),
                               str(clip)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              text=True)
    return server, f"rtsp://127.0.0.1:{int(server.stdout.readline())}/video"


def test_the_commands_sources_print_what_the_readme_shows(tmp_path):
    if list(Path("/dev").glob("video*")):
        pytest.skip("the README shows a machine without a camera")
    checkout_like(tmp_path)
    clip = tmp_path / "clip.mkv"
    subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=s=320x240:r=25",
                    "-frames:v", "100", "-c:v", "libx264", "-g", "10", "-bf", "0", str(clip)],
                   check=True)
    server, address = rtsp_server(clip)
    try:
        run_as_shown(tmp_path, "build/cli/rectangulos-cli --max-fotogramas 1 --json - media/",
                     address)
    finally:
        server.stdin.close()
        server.wait()


def test_the_commands_batch_run_prints_and_names_what_the_readme_shows(tmp_path):
    # The README's list: the sample clip in two folders under one name, and a file that is no
    # video.
    checkout_like(tmp_path)
    for day in ["lunes", "martes"]:
        (tmp_path / "grabaciones" / day).mkdir(parents=True)
        shutil.copy(ROOT / "media/brandenburg_gate_zoomout_640x480.avi",
                    tmp_path / "grabaciones" / day / "puerta.avi")
    (tmp_path / "grabaciones/roto.avi").write_bytes(b"esto no es un video\n")
    (tmp_path / "lista.txt").write_text(
        "grabaciones/lunes/puerta.avi\ngrabaciones/martes/puerta.avi\ngrabaciones/roto.avi\n")
    run_as_shown(tmp_path, "build/cli/rectangulos-cli --modo hough --videos --directorio salidas")
    # The outputs' names the README gives, those of grabaciones/lunes/puerta.avi.
    readme = (ROOT / "README.md").read_text()
    stem = re.search(r"`(puerta-[0-9a-f]{32}\.hough-u40)\.jsonl`", readme).group(1)
    for suffix in [".jsonl", ".cuadrados.avi", ".bordes.avi", ".origen"]:
        assert (tmp_path / "salidas" / (stem + suffix)).is_file(), stem + suffix
    assert "grabaciones/lunes/puerta.avi" in (tmp_path / "salidas" / (stem + ".origen")).read_text()


def readme_options():
    """The options the README's tables of options name: the first cell's backquoted names."""
    options = set()
    for line in (ROOT / "README.md").read_text().splitlines():
        if line.startswith("| `-"):
            options |= {name.split()[0] for name in re.findall(r"`([^`]+)`", line.split("|")[1])}
    return options


def help_options():
    """The options rectangulos-cli --help lists, each by all its names."""
    help_text = subprocess.run([os.environ["RECTANGULOS_CLI"], "--help"], capture_output=True,
                               text=True, check=True).stdout
    options = set()
    for line in help_text.splitlines():
        if line.startswith("  -"):
            first_column = re.split(r"\s{2,}", line.strip())[0]
            options |= {name.split()[0] for name in first_column.split(", ")}
    return options - {"--"}


def test_the_readmes_tables_of_options_name_every_option_of_the_command_and_no_other():
    assert readme_options() == help_options()
