#!/usr/bin/env python3
"""Fails on an include that runs up or sideways between the project's folders.

Each folder may include its own headers and those of the layers below it; tests (files ending
in _test.cc) may also include the shared test support in testing/. Run from anywhere; prints
each offending include and exits 1 when there is one.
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
    "analysis": {"analysis", "rectangulos"},
    # The tracker (analysis/tracking/), built into the analysis's libraries, above the analysis.
    "tracking": {"tracking", "analysis", "rectangulos"},
    "video": {"video"},
    "testing": {"testing", "analysis", "rectangulos", "video"},
    "cli": {"cli", "process", "analysis", "rectangulos", "video", "text"},
    "app": {"app", "process", "analysis", "rectangulos", "video", "text"},
    "python": {"analysis", "rectangulos"},
    "fuzz": {"analysis", "rectangulos", "video", "cli", "testing"},
    "packaging": {"rectangulos", "testing"},
    "examples": {"rectangulos"},
    "soak": {"analysis", "process", "rectangulos", "video", "app", "testing"},
    "bench": {"bench", "process", "analysis", "rectangulos", "video", "text", "cli", "app", "testing"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    files = subprocess.run(["git", "ls-files", "*.cc", "*.h"], cwd=root, check=True,
                           capture_output=True, text=True).stdout.split()
    wrong = []
    for name in files:
        path = pathlib.PurePosixPath(name)
        if path.parts[:3] == ("analysis", "include", "rectangulos"):
            layer = "rectangulos"
        elif path.parts[:2] == ("analysis", "tracking"):
            layer = "tracking"
        else:
            layer = path.parts[0]
        if layer == "rectangulos":
            allowed = {"rectangulos"}
        else:
            allowed = set(ALLOWED.get(layer, set()))
        if path.name.endswith("_test.cc") or path.name.startswith("fake_"):
            allowed.add("testing")
        if layer in ALLOWED or layer == "rectangulos":
            allowed.add(layer)
        for number, line in enumerate((root / name).read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and match.group(1) not in allowed:
                wrong.append(f"{name}:{number}: {layer}/ may not include {match.group(1)}/")
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
