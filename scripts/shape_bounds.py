#!/usr/bin/env python3
"""Peak resident size and wall time of rectangulos-cli and the Python module over frames of
extreme shapes, and how long an interrupt takes to end a run, for docs/performance.md ("Frames
of extreme shapes").

    scripts/shape_bounds.py BUILD [BUILD ...]

Each BUILD is a build directory (cli/rectangulos-cli, python/rectangulos); with two, the table
shows both, as "before / after". The pictures are PNGs of noise made with ffmpeg in a temporary
folder. A run is stopped after --timeout seconds (shown as "> N s"). --light leaves out the runs
marked heavy, and the Python run, which took 10 GB and 7 GB before the frames' shapes were
bounded: not for a shared machine.
"""
import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time

import numpy as np

# (what, mode, width, height, inputs): inputs > 1 is a batch run over that many copies.
RUNS = [
    ("the issue's strip", "hough", 2_000_000, 1, 1),
    ("four of them in one batch (heavy)", "hough", 2_000_000, 1, 4),
    ("the standard mode's longest", "hough", 451_118, 1, 1),
    ("the standard mode's widest pair of rows", "hough", 338_361, 2, 1),
    ("the issue's strip", "hough-prob", 2_000_000, 1, 1),
    ("four of them in one batch", "hough-prob", 2_000_000, 1, 4),
    ("the issue's strip", "contornos", 2_000_000, 1, 1),
    ("the issue's slow strip", "hough-multiescala", 1_000_000, 1, 1),
    ("the multi-scale mode's longest", "hough-multiescala", 504_370, 1, 1),
    ("the multi-scale mode's widest pair of rows", "hough-multiescala", 356_606, 2, 1),
]


def picture(folder, width, height):
    """A PNG of noise of width x height in folder, made once."""
    path = os.path.join(folder, f"{width}x{height}.png")
    if not os.path.exists(path):
        raw = np.random.default_rng(1).integers(0, 256, width * height * 3, np.uint8)
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgr24",
                        "-s", f"{width}x{height}", "-i", "-", path],
                       input=raw.tobytes(), check=True)
    return path


def measure(args, timeout, interrupt_after=None, env=None):
    """Runs args; its status, peak resident bytes, wall seconds (from the interrupt, when one is
    sent interrupt_after seconds in) and the last line of its standard error."""
    start = time.monotonic()
    child = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    os.set_blocking(child.stderr.fileno(), False)
    sent = None
    while True:
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid:
            break
        now = time.monotonic()
        if interrupt_after is not None and sent is None and now - start >= interrupt_after:
            child.send_signal(signal.SIGINT)
            sent = now
        if now - start > timeout:
            child.kill()
        time.sleep(0.01)
    wall = time.monotonic() - (sent or start)
    err = (child.stderr.read() or b"").decode(errors="replace").strip().splitlines()
    killed = os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGKILL
    return (None if killed else os.waitstatus_to_exitcode(status), usage.ru_maxrss * 1024, wall,
            err[-1] if err else "")


def command_run(build, folder, mode, width, height, inputs, timeout):
    path = picture(folder, width, height)
    command = [os.path.join(build, "cli", "rectangulos-cli"), "--modo", mode]
    if inputs == 1:
        return measure(command + ["--json", os.devnull, path], timeout)
    copies = []
    for n in range(inputs):
        copy = os.path.join(folder, f"{n}-{os.path.basename(path)}")
        if not os.path.exists(copy):
            os.link(path, copy)
        copies.append(copy)
    out = tempfile.mkdtemp(dir=folder)
    return measure(command + ["--directorio", out] + copies, timeout)


def python_run(build, timeout):
    """The issue's (1, 5,000,000, 3) array through the Python module, standard mode."""
    code = ("import numpy as np, rectangulos\n"
            "rectangulos.analyse(np.zeros((1, 5_000_000, 3), np.uint8), mode='hough')\n")
    env = dict(os.environ, PYTHONPATH=os.path.join(build, "python"))
    return measure(["/usr/bin/python3", "-c", code], timeout, env=env)


def shown(result, timeout):
    status, peak, wall, _ = result
    if status is None:
        return f"> {timeout} s"
    return f"{peak / 1e9:.2f} GB {wall:.1f} s ({status})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("builds", nargs="+")
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--light", action="store_true")
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        print(f"{'mode':18} {'frame':14} {'what':44} " + " / ".join(options.builds))
        for what, mode, width, height, inputs in RUNS:
            if options.light and "heavy" in what:
                continue
            results = [shown(command_run(build, folder, mode, width, height, inputs,
                                         options.timeout), options.timeout)
                       for build in options.builds]
            frame = f"{width}x{height}" + (f" x{inputs}" if inputs > 1 else "")
            print(f"{mode:18} {frame:14} {what:44} " + " / ".join(results), flush=True)
        for build in options.builds:
            result = measure([os.path.join(build, "cli", "rectangulos-cli"), "--modo",
                              "hough-multiescala", "--json", os.devnull,
                              picture(folder, 504_370, 1)], options.timeout, interrupt_after=2)
            print(f"interrupt 2 s into the multi-scale mode's longest strip, {build}: ended "
                  f"{result[2]:.2f} s after it, status {result[0]}", flush=True)
    for build in [] if options.light else options.builds:
        result = python_run(build, options.timeout)
        print(f"python (1, 5000000, 3), hough, {build}: {shown(result, options.timeout)} "
              f"{result[3][-60:]}")


if __name__ == "__main__":
    sys.exit(main())
