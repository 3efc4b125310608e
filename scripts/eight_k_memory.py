#!/usr/bin/env python3
"""Peak resident size of rectangulos-cli over 8K frames on 1, 2 and 4 cores, in every mode with
its videos and with the JSON alone, for docs/performance.md ("8K frames on few cores").

    scripts/eight_k_memory.py BUILD [BUILD ...]

Each BUILD is a build directory (cli/rectangulos-cli); with two, the table shows both, as
"before / after". The clip is made with ffmpeg in a temporary folder: twenty H.264 frames of
7680 x 4320 as x264's fastest preset writes them (no B-frames), a rectangle moving over grey.
Each run takes its cores from the first of this process's affinity (taskset), and is read to
its end.
"""
import argparse
import os
import subprocess
import sys
import tempfile

CLIP_FILTER = ("color=c=gray:s=7680x4320:r=25,"
               "drawbox=x=1000+t*400:y=800:w=3000:h=2000:color=white:t=fill,"
               "drawbox=x=5000:y=2500:w=1500:h=1000:color=black:t=fill")
MODES = ["contornos", "hough", "hough-prob", "hough-multiescala"]
CORES = [1, 2, 4]


def make_clip(folder):
    path = os.path.join(folder, "8k.mkv")
    subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", CLIP_FILTER, "-frames:v", "20",
                    "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", path],
                   check=True)
    return path


def run_peak(command, cores):
    """The peak resident size of command run on the first cores CPUs of this affinity."""
    cpus = sorted(os.sched_getaffinity(0))[:cores]
    pid = os.fork()
    if pid == 0:
        os.sched_setaffinity(0, cpus)
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        os.execv(command[0], command)
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"eight_k_memory: {' '.join(command)} acabó con el estado {status}")
    return usage.ru_maxrss * 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("builds", nargs="+")
    builds = parser.parse_args().builds
    with tempfile.TemporaryDirectory() as folder:
        clip = make_clip(folder)
        outputs = [os.path.join(folder, name) for name in ("f.jsonl", "a.avi", "b.avi")]
        runs = []
        for mode in MODES:
            videos = ["--salida", outputs[1]]
            if mode != "contornos":
                videos += ["--bordes", outputs[2]]
            runs.append((f"{mode}, videos", ["--modo", mode] + videos))
        runs += [(f"{mode}, JSON", ["--modo", mode]) for mode in MODES]
        print(f"{'GB':24}" + "".join(f"{f'{cores} core(s)':>18}" for cores in CORES))
        for name, args in runs:
            cells = []
            for cores in CORES:
                peaks = [run_peak([os.path.join(build, "cli", "rectangulos-cli")] + args +
                                  ["--json", outputs[0], clip], cores) for build in builds]
                cells.append(" / ".join(f"{peak / 1e9:.2f}" for peak in peaks))
            print(f"{name:24}" + "".join(f"{cell:>18}" for cell in cells), flush=True)


if __name__ == "__main__":
    main()
