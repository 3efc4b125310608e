#!/usr/bin/env python3
"""Fails on an include that runs up or sideways between the project's folders.

Each folder may include its own headers and those of the layers below it; tests (files ending
in _test.cc) may also include the shared test support in testing/. Headers are included by their
path from the top ("video/camera/...", "analysis/hough/..."). A sub-folder of SUBLAYERS is a
layer of its own, below its folder: it includes only what ALLOWED gives it, and whoever may
include its folder may include it. A sub-folder of ABOVE is a layer of its own above its folder,
which may not include it. Run from anywhere; prints each offending include and exits 1 when
there is one.
"""
import pathlib
import re
import subprocess
import sys

# Who may include whom, lowest layers first. "rectangulos" is the analysis's public header.
ALLOWED = {
    # The catalogue of user texts renders the failures the layers below report.
    "text": {"text", "video", "analysis", "rectangulos"},
    # Set-up of a whole process, for the programs' main functions alone.
    "process": {"process"},
    # The mutex and lock clang's thread-safety analysis checks.
    "locks": {"locks"},
    # The analysis's layers, lowest first: what the stages share while they run, the vector
    # kernels, the edge images, the contours mode's search and the Hough transforms (whose tests
    # make their edge images with the edge stage), and at the top Analyse and the modes.
    "analysis/runtime": {"analysis/runtime", "rectangulos"},
    "analysis/kernels": {"analysis/kernels", "rectangulos"},
    "analysis/edges": {"analysis/edges", "analysis/kernels", "analysis/runtime", "rectangulos"},
    "analysis/contours": {"analysis/contours", "analysis/edges", "analysis/kernels",
                          "analysis/runtime", "rectangulos"},
    "analysis/hough": {"analysis/hough", "analysis/edges", "analysis/kernels", "analysis/runtime",
                       "rectangulos"},
    "analysis": {"analysis", "rectangulos"},
    # The tracker, built into the analysis's libraries, above the analysis.
    "analysis/tracking": {"analysis/tracking", "analysis", "rectangulos"},
    "video": {"video", "locks"},
    # The machine's video devices through V4L2, with the C library alone: no frame source, no
    # capture library.
    "video/camera": {"video/camera"},
    "testing": {"testing", "analysis", "rectangulos", "video"},
    # What the panel and the command share of a run's settings: its file, its filters' JSON.
    "settings": {"settings", "analysis", "rectangulos", "text"},
    # What a run of the command needs, below every part of the command, which take it instead of
    # the command line.
    "cli/settings": {"cli/settings", "analysis", "rectangulos", "video"},
    "cli": {"cli", "process", "locks", "analysis", "rectangulos", "video", "text", "settings"},
    "app": {"app", "process", "locks", "analysis", "rectangulos", "video", "text", "settings"},
    # The panel's player without a window, below the panel.
    "app/player": {"app/player", "locks", "analysis", "rectangulos", "video", "text"},
    "python": {"analysis", "rectangulos"},
    "fuzz": {"analysis", "rectangulos", "video", "cli", "testing", "settings"},
    "packaging": {"rectangulos", "testing"},
    "examples": {"rectangulos"},
    "soak": {"analysis", "process", "rectangulos", "video", "app", "testing"},
    "bench": {"bench", "process", "analysis", "rectangulos", "video", "text", "settings", "cli", "app",
              "testing"},
}
# Sub-folders that are layers of their own, each with the folder it lies below.
SUBLAYERS = {
    "video/camera": "video",
    "app/player": "app",
    "analysis/runtime": "analysis",
    "analysis/kernels": "analysis",
    "analysis/edges": "analysis",
    "analysis/contours": "analysis",
    "analysis/hough": "analysis",
    "cli/settings": "cli",
}
# Sub-folders that are layers of their own above their folder, each with that folder.
ABOVE = {"analysis/tracking": "analysis"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+(?:/[^"/]+)*)/')


def layer_of(folder):
    """The layer of a file or include in folder (a path without its file name)."""
    for sub in [*SUBLAYERS, *ABOVE]:
        if folder == sub or folder.startswith(sub + "/"):
            return sub
    return folder.split("/")[0]


def allowed_for(layer):
    """The layers a file of layer may include, sub-layers of those folders among them."""
    allowed = set(ALLOWED.get(layer, set()))
    allowed |= {sub for sub, folder in SUBLAYERS.items() if folder in allowed}
    return allowed


def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    files = subprocess.run(["git", "ls-files", "*.cc", "*.h"], cwd=root, check=True,
                           capture_output=True, text=True).stdout.split()
    wrong = []
    for name in files:
        path = pathlib.PurePosixPath(name)
        layer = "rectangulos" if path.parts[:3] == ("analysis", "include", "rectangulos") \
            else layer_of(str(path.parent))
        if layer == "rectangulos":
            allowed = {"rectangulos"}
        else:
            allowed = allowed_for(layer)
        if path.name.endswith("_test.cc") or path.name.startswith("fake_"):
            allowed.add("testing")
        if layer in ALLOWED or layer == "rectangulos":
            allowed.add(layer)
        for number, line in enumerate((root / name).read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            included = match and layer_of(match.group(1))
            if match and included not in allowed:
                wrong.append(f"{name}:{number}: {layer}/ may not include {included}/")
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
