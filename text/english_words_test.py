"""No English where a user reads: the command's help, version and messages, the texts of both
programs' sources, the manual pages, the menu entry, the JSON Schema of a line, the descriptions
of the Python package and the pkg-config file, and the Python module's messages and docstrings,
each scanned for common English words. A word meant in English passes only as a name: an option
(--help), a file name or path, an identifier (digits, underscores or mixed case: FrameAnalysis,
uint8), the Python API's own names in the module's texts, the JSON keys, and the few words of
INTENDED."""
import ast
import inspect
import json
import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[1]

# Common English words, and the words of English messages and documentation, leaving out those
# that are Spanish words too (a, no, he, me, son, come, once, dice, pie, red, sale, sea, fin,
# final, total, real, error, video, panel, control, color, simple, normal, original, use).
ENGLISH = set("""
    the of and to in is it for on with as at by from or an be are was were been being this that
    these those which what when where who whom whose how why not cannot can't don't doesn't isn't
    can could would should will shall may might must do does did done have had having its it's
    their there then than into onto over under out up down all any each every some none other
    another more most less least only also just very too so but if else because while until
    after before about between without within through yes off new same own such both either
    neither one two three first last next here now again already still we you your our they them
    please sorry
    file files folder folders directory directories path paths name names named open opens
    opening opened close closes closed save saves saved saving load loads loaded loading read
    reads reading write writes writing written wrote find finds found finding search show shows
    shown showing display displays displayed print prints printed make makes made making take
    takes taken took give gives given gave return returns returned raise raises raised keep keeps
    kept leave leaves left right run runs running ran stop stops stopped start starts started
    end ends ended wait waits used uses using need needs needed want wants try tries tried fail
    fails failed failure unknown invalid missing wrong bad empty full large small big many much
    few enough memory disk space permission denied allowed access input inputs output outputs
    frame frames image images picture window windows screen button dialog help usage version
    option options value values argument arguments number numbers integer integers string
    strings text type types shape shapes size width height length line lines straight rectangle
    rectangles quadrilateral quadrilaterals segment segments edge edges corner corners vertex
    vertices threshold vote votes analysis analyse analyses analysed analyze detection detections
    detected result results camera cameras device grey gray colour channel channels pixel pixels
    array arrays item items state mode modes list zoom copy clipboard properties current panning
    screenshot warning warnings unable skipped skip interrupted pending report summary seconds
    second minutes hours time times rate progress remaining finished complete completed success
    succeeded true false order whole cut damaged exists exist available drawn draw draws drawing
    belongs threads thread lock quicker faster slower pickle pickles pickled unpickled checked
    check checks
""".split())

# English words meant where users read them, each with why.
INTENDED = {
    "array": "NumPy's name for its type, which Spanish texts on NumPy keep",
    "pickle": "the name of Python's module, as its texts in Spanish keep it",
}

# Names of the system's own that texts name as it spells them: X11's variable of the display.
SYSTEM_NAMES = frozenset({"DISPLAY"})

# Names of the Python API and of Python's types, which the module's texts name as they are.
PYTHON_TYPES = {"int", "str", "bool", "float", "list", "ndarray", "None", "True", "False", "self"}

# Literals of the programs' sources that no user reads, each with why.
UNSHOWN_LITERALS = {
    ("cli/outputs/jpeg_encoder.cc", "default"): "a value of an FFmpeg option",
    ("text/name_characters.cc", "combining"): "a character class of the C library",
}

# Sources whose {"English", "Spanish"} pairs are a translation table: the first text of each pair
# is what a library shows in English, which the second replaces.
TRANSLATION_TABLES = {"app/highgui_spanish.cc"}

NAME = re.compile(r"(?<![\w-])--?[A-Za-z][\w-]*(?:=\S*)?|\S*[./]\w\S*|%\w")
WORD = re.compile(r"\w+(?:'\w+)?")


def english_words(text, names=frozenset()):
    """The words of text that are common English and no name."""
    found = []
    for token in WORD.findall(NAME.sub(" ", text)):
        identifier = any(c.isdigit() or c == "_" for c in token) or (
            token[1:] != token[1:].lower() and not token.isupper())
        word = token.lower()
        if not identifier and token not in names and word in ENGLISH and word not in INTENDED:
            found.append(token)
    return found


@pytest.mark.parametrize("text, words", [
    ("image must be a NumPy array, not list", ["image", "must", "be", "not", "list"]),
    ("Save File %1", ["Save", "File"]),
    ("OPTIONS", ["OPTIONS"]),
    ("Guardar Cuadrados_screenshot_03.01.2027", []),
    ("--help muestra esta ayuda; --version, la versión", []),
    ("lee build/cli/frames.avi y FrameAnalysis.quads con uint8", []),
])
def test_the_scan_tells_english_words_from_names(text, words):
    assert english_words(text) == words


LITERAL = re.compile(
    r'//[^\n]*|/\*.*?\*/|^[ \t]*#[^\n]*'  # comments and preprocessor lines
    r'|(?:u8|u|U|L)?R"(?P<delimiter>[^(\s]*)\((?P<raw>.*?)\)(?P=delimiter)"'
    r'|(?:u8|u|U|L)?"(?P<plain>(?:[^"\\\n]|\\.)*)"'
    r"|'(?:[^'\\\n]|\\.)*'", re.S | re.M)
ESCAPE = re.compile(r"\\(?:x[0-9a-fA-F]+|[0-7]{1,3}|.)")
PAIR = re.compile(r'\{\s*"((?:[^"\\\n]|\\.)*)"\s*,\s*"')


def cxx_literals(relative):
    """The string literals of a C++ source, escapes as spaces, as [(where, text)]; not those no
    user reads: the English of a translation table, the names of Python attributes and
    modules, and UNSHOWN_LITERALS."""
    source = (ROOT / relative).read_text()
    keys = {m.start(1) for m in PAIR.finditer(source)} if relative in TRANSLATION_TABLES else set()
    literals = []
    for match in LITERAL.finditer(source):
        text = match.group("raw") if match.group("raw") is not None else match.group("plain")
        # A translation's English, or the name of a Python attribute or module.
        if text is None or match.start("plain") in keys or \
                re.search(r"\b(?:attr|import)\($", source[max(0, match.start() - 8):match.start()]):
            continue
        text = ESCAPE.sub(" ", text) if match.group("plain") is not None else text
        if (relative, text) not in UNSHOWN_LITERALS:
            line = source.count("\n", 0, match.start()) + 1
            literals.append((f"{relative}:{line}", text))
    return literals


# Sources whose texts reach users only in the JSON Schema of a line, which is scanned as the
# build writes it (its titles and descriptions): the rest is JSON and JSON Schema's own words.
SCHEMA_WRITERS = {"cli/outputs/json_lines.cc", "cli/outputs/line_schema.cc"}


def program_sources():
    """The programs' own sources in text/, cli/ (its sub-folders too) and app/: tests and their
    helpers apart, and the writers of the schema."""
    for folder, pattern in [("text", "*.[ch]*"), ("cli", "**/*.[ch]*"), ("app", "*.[ch]*")]:
        for path in sorted((ROOT / folder).glob(pattern)):
            relative = path.relative_to(ROOT).as_posix()
            if path.suffix in {".cc", ".h"} and "test" not in path.name and \
                    not path.name.startswith("fake_") and relative not in SCHEMA_WRITERS:
                yield relative


def source_texts():
    return [literal for source in program_sources() for literal in cxx_literals(source)]


def run_command(*arguments):
    run = subprocess.run([os.environ["RECTANGULOS_CLI"], *arguments], capture_output=True,
                         text=True, env=dict(os.environ, LC_ALL="C.UTF-8"), timeout=120)
    return run.stdout + run.stderr


def command_texts():
    """What the command prints for help, its version and a few wrong runs."""
    runs = [["--help"], ["--version"], ["--no-such-option"], [], ["--umbral", "0", "x.avi"],
            ["--json", "-", "/no/such/video.avi"], ["--directorio", "/no/such/folder", "a", "b"]]
    return [(f"rectangulos-cli {' '.join(run)}", run_command(*run)) for run in runs]


def man_texts():
    """Each manual page as man shows it, words broken at line ends joined again."""
    texts = []
    for page in sorted((ROOT / "man").glob("*.1")):
        shown = subprocess.run(["man", "-E", "UTF-8", "-l", str(page)], capture_output=True,
                               text=True, check=True,
                               env=dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="200")).stdout
        texts.append((page.name, re.sub(r"(\w)[\u2010-]\n\s*(\w)", r"\1\2", shown)))
    return texts


def metadata_texts():
    """The menu entry, the JSON Schema's titles and descriptions, and the descriptions of the
    Python package and of the library's pkg-config file."""
    entry = (ROOT / "packaging/rectangulos.desktop").read_text()
    texts = [("rectangulos.desktop", line.split("=", 1)[1]) for line in entry.splitlines()
             if re.match(r"(Name|GenericName|Comment|Keywords)=", line)]
    schema = json.loads(Path(os.environ["RECTANGULOS_LINE_SCHEMA"]).read_text())

    def described(node, where):
        if isinstance(node, dict):
            for key, value in node.items():
                if key in {"title", "description"}:
                    texts.append((f"linea.schema.json {where}", value))
                described(value, f"{where}/{key}")
        elif isinstance(node, list):
            for index, value in enumerate(node):
                described(value, f"{where}/{index}")
    described(schema, "")
    for name, pattern in [("pyproject.toml", r'^description = "(.*)"$'),
                          ("packaging/rectangulos.pc.in", r"^Description: (.*)$")]:
        texts.append((name, re.search(pattern, (ROOT / name).read_text(), re.M).group(1)))
    return texts


def json_keys():
    """The keys a JSON line may hold, at any depth (a track's within "tracks" too)."""
    def keys(node):
        if isinstance(node, list):
            return frozenset().union(*map(keys, node))
        if not isinstance(node, dict):
            return frozenset()
        own = frozenset(node.get("properties", {}))
        return own.union(*map(keys, node.values()))
    return keys(json.loads(Path(os.environ["RECTANGULOS_LINE_SCHEMA"]).read_text()))


def english_in(texts, names):
    """Each text with English words, where it is and which words, one a line."""
    return "\n".join(f"{where}: {words} in {text.strip()[:120]!r}" for where, text in texts
                     for words in [english_words(text, names)] if words)


SOURCES = {
    "the programs' sources": source_texts,
    "the command's output": command_texts,
    "the manual pages": man_texts,
    "the menu entry, the JSON Schema and the descriptions": metadata_texts,
}


@pytest.mark.parametrize("texts", SOURCES.values(), ids=SOURCES.keys())
def test_shows_no_english(texts):
    assert english_in(texts(), json_keys() | SYSTEM_NAMES) == ""


@pytest.fixture(scope="module")
def rectangulos():
    """The Python package as built."""
    if "RECTANGULOS_PYTHON_PATH" not in os.environ:
        pytest.skip("built without the Python module")
    sys.path.insert(0, os.environ["RECTANGULOS_PYTHON_PATH"])
    import rectangulos as package
    return package


# The tracker's results, whose attributes its texts name.
TRACKER_RESULTS = ["Track", "TrackCrop", "TrackedFrame"]
# The parameters of Tracker.update, which a method of the extension does not show to inspect.
UPDATE_PARAMETERS = {"result", "t", "frame"}


def python_names(rectangulos):
    """The names of the module's API, which its texts name as they are."""
    attributes = {name for type_name in ["FrameAnalysis", *TRACKER_RESULTS]
                  for name, value in vars(getattr(rectangulos, type_name)).items()
                  if isinstance(value, property)}
    parameters = set(inspect.signature(rectangulos.analyse).parameters)
    parameters |= set(inspect.signature(rectangulos.filter_detections).parameters)
    parameters |= set(inspect.signature(rectangulos.crop).parameters) | UPDATE_PARAMETERS
    return frozenset(attributes | parameters | set(rectangulos.__all__) | PYTHON_TYPES)


def python_docstrings(rectangulos):
    analysis = rectangulos.FrameAnalysis
    documented = {"rectangulos": rectangulos, "rectangulos._rectangulos": rectangulos._rectangulos,
                  "analyse": rectangulos.analyse, "FrameAnalysis": analysis,
                  "distinct_quadrilaterals": rectangulos.distinct_quadrilaterals,
                  "filter_detections": rectangulos.filter_detections}
    documented.update({f"FrameAnalysis.{name}": value for name, value in vars(analysis).items()
                       if isinstance(value, property)})
    documented.update({"Tracker": rectangulos.Tracker, "crop": rectangulos.crop})
    for type_name in TRACKER_RESULTS:
        result = getattr(rectangulos, type_name)
        documented[type_name] = result
        documented.update({f"{type_name}.{name}": value for name, value in vars(result).items()
                           if isinstance(value, property)})
    return [(name, inspect.getdoc(value) or "") for name, value in documented.items()]


def python_messages(rectangulos):
    """The messages of the module's errors, one of each kind it raises."""
    import numpy as np
    frame = np.zeros((8, 8, 3), np.uint8)
    found = rectangulos.analyse(frame, "hough")
    state = found.__getstate__()
    empty = rectangulos.FrameAnalysis.__new__(rectangulos.FrameAnalysis)
    calls = {
        "a list": lambda: rectangulos.analyse([1]),
        "floats": lambda: rectangulos.analyse(frame.astype(float)),
        "two channels": lambda: rectangulos.analyse(frame[:, :, :2]),
        "no pixels": lambda: rectangulos.analyse(frame[:0]),
        "an unknown mode": lambda: rectangulos.analyse(frame, "contours"),
        "a mode by number": lambda: rectangulos.analyse(frame, 1),
        "threshold 0": lambda: rectangulos.analyse(frame, "hough", 0),
        "threshold 2**70": lambda: rectangulos.analyse(frame, "hough", 2**70),
        "threshold True": lambda: rectangulos.analyse(frame, "hough", True),
        "images 1": lambda: rectangulos.analyse(frame, images=1),
        "quads of floats": lambda: rectangulos.distinct_quadrilaterals(np.zeros((1, 4, 2))),
        "quads N x 4": lambda: rectangulos.distinct_quadrilaterals(np.zeros((1, 4), int)),
        "a state of 5 items": lambda: empty.__setstate__(state[:5]),
        "an unknown mode in the state": lambda: empty.__setstate__(("x",) + state[1:]),
        "lines of float64": lambda: empty.__setstate__(
            state[:2] + (state[2].astype(float),) + state[3:]),
        "edges in the contours mode": lambda: empty.__setstate__(("contornos",) + state[1:]),
        "an empty analysis": lambda: empty.quads,
        "a constructor": lambda: rectangulos.FrameAnalysis(),
        "a region outside": lambda: rectangulos.analyse(frame, region=(9, 0, 1, 1)),
        "a region of floats": lambda: rectangulos.analyse(frame, region=(0, 0, 1.5, 1)),
        "an area upside down": lambda: rectangulos.filter_detections(found, area=(5, 1)),
        "an aspect of text": lambda: rectangulos.filter_detections(found, aspect="1,2"),
        "a direction past 180": lambda: rectangulos.filter_detections(found, direction=(0, 200)),
        "a negative length": lambda: rectangulos.filter_detections(found, min_length=-1),
        "a tracker's unknown setting": lambda: rectangulos.Tracker(gate=1),
        "a tracker's setting of a str": lambda: rectangulos.Tracker(max_tracks="1"),
        "a tracker's setting out of range": lambda: rectangulos.Tracker(max_tracks=0),
        "a tracker's setting by position": lambda: rectangulos.Tracker(1),
        "a list to track": lambda: rectangulos.Tracker().update([1], 0),
        "a time as a str": lambda: rectangulos.Tracker().update(found, "0"),
        "a frame of floats": lambda: rectangulos.Tracker().update(found, 0, frame.astype(float)),
        "a frame of two channels": lambda: rectangulos.Tracker().update(found, 0, frame[:, :, :2]),
        "corners of 2 x 2": lambda: rectangulos.crop(frame, [[0, 0], [1, 1]]),
        "corners enclosing nothing": lambda: rectangulos.crop(frame, [[0, 0]] * 4),
        "a crop's side of 0": lambda: rectangulos.crop(frame, [[0, 0], [4, 0], [4, 4], [0, 4]], 0),
    }
    messages = []
    for name, call in calls.items():
        with pytest.raises((TypeError, ValueError)) as raised:
            call()
        messages.append((name, str(raised.value)))
    return messages


def python_sources(rectangulos):
    """The string literals of the package's files and of the module's C++ source."""
    texts = [literal for source in ["rectangulos_module.cc", "tracking_binding.cc",
                                    "tracking_results.cc"]
             for literal in cxx_literals(f"python/{source}")]
    for name in ["__init__.py", "__init__.pyi"]:
        tree = ast.parse((ROOT / "python/src/rectangulos" / name).read_text())
        texts += [(f"{name}:{node.lineno}", node.value) for node in ast.walk(tree)
                  if isinstance(node, ast.Constant) and isinstance(node.value, str)]
    return texts


@pytest.mark.parametrize("texts", [python_docstrings, python_messages, python_sources],
                         ids=["docstrings", "messages", "sources"])
def test_the_python_module_shows_no_english(texts, rectangulos):
    assert english_in(texts(rectangulos), python_names(rectangulos)) == ""
