#!/usr/bin/env python3
"""The whole-process comparison of scripts/bench.sh: the analysis as users meet it.

Three processes over the same clips: rectangulos-cli (ours, o), which in the probabilistic and
contours modes analyses frames side by side; straightforward-cli (s), the same command front
and run (RunBatch: FFmpeg's decoding read one frame ahead, the JSON lines) with the
straightforward analysis of bench/straightforward_frame in place of Analyse, one frame at a time
as a straightforward program takes them; and one-frame-cli (1), rectangulos-cli with one frame
at a time. s / o is what users gain; s / 1 is the analysis alone as the process meets it,
start-up included. Each process writes its JSON to /dev/null and, with videos, both videos
(--salida and --bordes; the contours mode has no edge video, so only --salida) into the build
folder, removed after each run; --videos chooses the runs without them, with them, or both,
each with a table of its own.

The clips are made here, into the build folder, with Debian's ffmpeg: camera moves (a slow
zoom and pan with a small handheld-like shake) over the freely licensed photographs in media/
(the rows of windows of Chambord, the Lincoln Memorial's colonnade, a raccoon among leaves),
at 640 x 480, 1280 x 720 and 1920 x 1080, as MJPG AVI files.

For each mode, size and clip the three processes run one after the other (which goes first
turns), several times; the table gives, from each clip's fastest run of each process, the wall
time, CPU time (user + system) and minor page faults per frame, the frame rate, and the ratios
of the wall times. On a shared machine other load only adds time, and the fastest run is the
one it touched least: medians of three runs moved by 15% and more from one run of the script
to the next.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import time

PHOTOS = ["chambord_castle_1024x768.jpg", "lincoln_memorial_1024x548.jpg", "raccoon_1024x768.jpg"]
SIZES = [(640, 480), (1280, 720), (1920, 1080)]
VIDEOS = {"sin": "without videos",
          "con": "with both videos (in a mode without an edge image, the annotated one)"}


def read_modes(build):
    """Every mode's --modo name, in the panel's order, with whether it has an edge image: the
    modes' records as the build lists them (analysis/modes.tsv)."""
    with open(os.path.join(build, "analysis", "modes.tsv"), encoding="utf-8") as table:
        rows = [line.rstrip("\n").split("\t") for line in table]
    return {name: edges == "1" for name, _, edges in rows}


def make_clip(photo, width, height, frames, path):
    """A camera move over photo: the part of the frame's aspect, zoomed 1.15 to 1.45 times,
    panned across it, with a shake of a few pixels."""
    if os.path.exists(path):
        return
    aspect = width / height
    move = (
        f"crop='min(iw,ih*{aspect:.6f})':'min(ih,iw/{aspect:.6f})',"
        f"zoompan=z='1.3+0.15*sin(on/23)':"
        f"x='(iw-iw/zoom)*(0.5+0.45*sin(on/37))+3*sin(on*1.9)':"
        f"y='(ih-ih/zoom)*(0.5+0.4*cos(on/29))+2*sin(on*2.7+1)':"
        f"d={frames}:s={width}x{height}:fps=30,format=yuvj420p"
    )
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", photo, "-vf", move,
                    "-frames:v", str(frames), "-c:v", "mjpeg", "-q:v", "3", path + ".part.avi"],
                   check=True)
    os.rename(path + ".part.avi", path)


def run(command):
    """Wall seconds, CPU seconds, minor page faults and frames the analysis failed on (as
    straightforward-cli tells them) of one run of command."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    error = process.stderr.read().decode(errors="replace")
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{' '.join(command)} ended with status {process.returncode}:\n{error}")
    failed = re.search(r"(\d+) fotogramas fallidos", error)
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_minflt, int(failed[1]) if failed else 0


def video_args(edge_image, videos, folder):
    """The options that make a run of a mode (with an edge image or not) write its videos into
    folder, if videos says so."""
    if videos == "sin":
        return []
    args = ["--salida", os.path.join(folder, "cuadrados.avi")]
    if edge_image:
        args += ["--bordes", os.path.join(folder, "bordes.avi")]
    return args


def remove_videos(folder):
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))


def median_help_ms(program, runs=20):
    times = []
    for _ in range(runs):
        times.append(run([program, "--help"])[0] * 1000)
    return statistics.median(times)


def print_table(args, videos, clips, frames, fastest):
    """The table of the runs without videos or with them."""
    def per_frame(mode, size, name, field):
        return sum(fastest[videos, mode, size, name, clip][field] for clip in clips[size]) / frames

    print(f"\nWhole processes {VIDEOS[videos]}, {len(PHOTOS)} clips of {args.frames} frames per "
          f"size, each clip's fastest of {args.repetitions} runs; per frame (s: straightforward, "
          f"1: ours one frame at a time, o: ours)\n")
    print("| mode | size | wall ms s / 1 / o | s / o | s / 1 | CPU ms s / 1 / o "
          "| minor faults s / o | frames/s s / 1 / o |")
    print("|---|---|---|---|---|---|---|---|")
    notes = []
    names = ("plain", "one", "ours")
    for mode in args.modes:
        for size in SIZES:
            wall = [per_frame(mode, size, name, 0) * 1000 for name in names]
            cpu = [per_frame(mode, size, name, 1) * 1000 for name in names]
            faults = [per_frame(mode, size, name, 2) for name in ("plain", "ours")]
            print(f"| {mode} | {size[0]}x{size[1]} | {wall[0]:.1f} / {wall[1]:.1f} / {wall[2]:.1f} "
                  f"| {wall[0] / wall[2]:.2f}x | {wall[0] / wall[1]:.2f}x "
                  f"| {cpu[0]:.1f} / {cpu[1]:.1f} / {cpu[2]:.1f} "
                  f"| {faults[0]:.0f} / {faults[1]:.0f} "
                  f"| {1000 / wall[0]:.1f} / {1000 / wall[1]:.1f} / {1000 / wall[2]:.1f} |")
            failed = sum(fastest[videos, mode, size, "plain", clip][3] for clip in clips[size])
            if failed:
                notes.append(f"{mode} {size[0]}x{size[1]}: the legacy call failed on {failed:.0f} "
                             f"of {frames} frames (counted, with an empty result)")
    for note in notes:
        print(f"\n{note}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--media", required=True, help="the project's media folder")
    parser.add_argument("--frames", type=int, default=90, help="frames per clip")
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--modes", nargs="+", help="the modes to compare (all by default)")
    parser.add_argument("--videos", choices=["sin", "con", "ambos"], default="ambos",
                        help="runs without videos, with both, or each (each by default)")
    args = parser.parse_args()
    modes = read_modes(args.build)
    args.modes = args.modes or list(modes)
    unknown = [mode for mode in args.modes if mode not in modes]
    if unknown:
        parser.error(f"unknown modes {unknown}: the modes are {list(modes)}")
    variants = ["sin", "con"] if args.videos == "ambos" else [args.videos]

    ours = os.path.join(args.build, "cli", "rectangulos-cli")
    plain = os.path.join(args.build, "bench", "straightforward-cli")
    one = os.path.join(args.build, "bench", "one-frame-cli")
    clip_dir = os.path.join(args.build, "bench", "clips")
    video_dir = os.path.join(args.build, "bench", "videos")
    os.makedirs(clip_dir, exist_ok=True)
    os.makedirs(video_dir, exist_ok=True)
    clips = {}
    for width, height in SIZES:
        clips[width, height] = []
        for photo in PHOTOS:
            name = f"{photo.split('_')[0]}_{width}x{height}_{args.frames}.avi"
            path = os.path.join(clip_dir, name)
            make_clip(os.path.join(args.media, photo), width, height, args.frames, path)
            clips[width, height].append(path)
    frames = args.frames * len(PHOTOS)

    # (videos, mode, size, program, clip) -> the (wall, cpu, faults, failed) of its fastest run.
    fastest = {}
    for repetition in range(args.repetitions):
        for mode in args.modes:
            for size in SIZES:
                for clip in clips[size]:
                    programs = [("ours", ours), ("one", one), ("plain", plain)]
                    turn = repetition % len(programs)
                    for videos in variants:
                        for name, program in programs[turn:] + programs[:turn]:
                            result = run([program, "--modo", mode, "--json", "/dev/null"] +
                                         video_args(modes[mode], videos, video_dir) + [clip])
                            remove_videos(video_dir)
                            key = (videos, mode, size, name, clip)
                            if key not in fastest or result[0] < fastest[key][0]:
                                fastest[key] = result
                print(f"  {repetition + 1}/{args.repetitions} {mode} {size[0]}x{size[1]}",
                      file=sys.stderr, flush=True)

    for videos in variants:
        print_table(args, videos, clips, frames, fastest)
    print(f"\nrectangulos-cli --help: {median_help_ms(ours):.1f} ms (median of 20 runs)")


if __name__ == "__main__":
    main()
