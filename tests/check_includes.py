#!/usr/bin/env python3
"""Checks that every room includes only the rooms below it.

  check_includes.py SOURCE_DIR   checks the sources under SOURCE_DIR
  check_includes.py --self-test  checks the check on small trees of its own

Every quoted or angled include that names a room ("picture/raster.h") is
looked up in the table below: a production file may include its own room and
the rooms under it; a test or benchmark what its room sees (the tests of
picture/ what picture/ sees), and the test support headers besides. A
production file includes nothing else of the project by a bare name but the
files beside it. A folder with sources and no row in the table fails too, so
that a new room is placed before it is used. Exit status 1 and one line per
fault when any include reaches up or sideways.
"""

import os
import re
import sys
import tempfile

# Each room and the rooms it may include, its own among them.
ROOMS = {
    "rtl": {"rtl"},
    "stereo": {"stereo", "rtl"},
    "picture": {"picture", "stereo", "rtl"},
    "video": {"video", "picture", "stereo", "rtl"},
    "scene": {"scene", "rtl"},  # beside picture: depth made of text and models
    "vcl": {"vcl", "picture", "stereo", "rtl"},
    "ui": {"ui", "vcl", "picture", "stereo", "rtl"},
    "app": {"app", "ui", "vcl", "picture", "stereo", "rtl"},
    "convert": {"convert", "video", "picture", "scene", "stereo", "rtl"},
    "tools": {"tools", "convert", "video", "picture", "scene", "stereo", "rtl"},  # never vcl or ui
    "studio": {"studio", "convert", "video", "picture", "scene", "stereo", "rtl"},  # never vcl or ui
}

# Tests and benchmarks outside a room's own tests folder, and what they see.
TESTS = {
    "tests/support": ROOMS["picture"],
    "tests/fuzz": ROOMS["picture"] | ROOMS["scene"],
    "tests/gui": ROOMS["app"],
    "tests/monkey": ROOMS["app"] | ROOMS["studio"],
    "tests/install": ROOMS["app"],
    "tests/studio": ROOMS["studio"],
    "bench": ROOMS["tools"] | ROOMS["studio"] | ROOMS["app"],
}

SOURCE_SUFFIXES = (".c", ".cpp", ".h")
SKIPPED_FOLDERS = {".git"}
INCLUDE = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]')


def place_of(folder):
    """The row that governs a folder: (name, allowed rooms, is production)."""
    parts = folder.split("/")
    if parts[0] in ROOMS:
        production = "tests" not in parts[1:]
        return parts[0], ROOMS[parts[0]], production
    for prefix, allowed in TESTS.items():
        if folder == prefix or folder.startswith(prefix + "/"):
            return prefix, allowed, False
    return None


def faults_in(root):
    faults = []
    for here, folders, files in os.walk(root):
        folders[:] = sorted(f for f in folders if f not in SKIPPED_FOLDERS and not f.startswith("build"))
        sources = sorted(f for f in files if f.endswith(SOURCE_SUFFIXES))
        if not sources:
            continue
        folder = os.path.relpath(here, root).replace(os.sep, "/")
        place = place_of(folder)
        if place is None:
            faults.append(f"{folder}/: sources in a folder with no row in the table of rooms")
            continue
        name, allowed, production = place
        for source in sources:
            path = f"{folder}/{source}"
            with open(os.path.join(here, source), encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    quote, header = match.groups()
                    first = header.split("/")[0]
                    if first in ROOMS:
                        if first not in allowed:
                            faults.append(f"{path}:{number}: {name} includes {header}, "
                                          f"but sees only {', '.join(sorted(allowed))}")
                    elif quote == '"' and (production or header.startswith("../")):
                        if header.startswith("../") or not os.path.isfile(os.path.join(here, header)):
                            faults.append(f"{path}:{number}: {name} includes \"{header}\", "
                                          "which is neither a room's header nor a file beside it")
    return faults


def self_test():
    """The check against trees that hold one fault each, and one that holds none."""
    cases = [
        ("clean", {"picture/a.cpp": '#include "picture/a.h"\n#include "stereo/s.h"\n#include <vector>\n',
                   "picture/a.h": "", "tools/t.cpp": '#include "picture/a.h"\n',
                   "picture/tests/a_test.cpp": '#include "depth_maps.h"\n#include "picture/a.h"\n'}, []),
        ("upward", {"picture/a.cpp": '#include "vcl/graphics.h"\n'}, ["picture/a.cpp:1: picture includes vcl/"]),
        ("tools to vcl", {"tools/t.cpp": "#include <vcl/colors.h>\n"}, ["tools/t.cpp:1: tools includes vcl/"]),
        ("sideways", {"tools/t.cpp": '  #  include "app/main.h"\n'}, ["tools/t.cpp:1: tools includes app/"]),
        ("convert upward", {"convert/c.cpp": '#include "tools/command_line.h"\n'},
         ["convert/c.cpp:1: convert includes tools/"]),
        ("scene to picture", {"scene/s.cpp": '#include "picture/raster.h"\n'},
         ["scene/s.cpp:1: scene includes picture/"]),
        ("studio to ui", {"studio/s.cpp": '#include "ui/main_form.h"\n'}, ["studio/s.cpp:1: studio includes ui/"]),
        ("test upward", {"stereo/tests/x.cpp": '#include "picture/raster.h"\n'},
         ["stereo/tests/x.cpp:1: stereo includes picture/"]),
        ("bare name", {"rtl/r.cpp": '#include "depth_maps.h"\n'}, ['rtl/r.cpp:1: rtl includes "depth_maps.h"']),
        ("climbing", {"vcl/v.cpp": '#include "../ui/about.h"\n'}, ['vcl/v.cpp:1: vcl includes "../ui/about.h"']),
        ("no row", {"extra/e.cpp": "\n"}, ["extra/: sources in a folder with no row"]),
    ]
    failed = 0
    for name, files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                    out.write(text)
            faults = faults_in(root)
        matched = len(faults) == len(expected) and all(f.startswith(e) for f, e in zip(faults, expected))
        if not matched:
            print(f"self-test {name}: expected {expected}, got {faults}")
            failed += 1
    print(f"{len(cases) - failed} of {len(cases)} self-test trees judged right")
    return 1 if failed else 0


def main(arguments):
    if arguments == ["--self-test"]:
        return self_test()
    if len(arguments) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults = faults_in(arguments[0])
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} includes reach up or sideways")
        return 1
    print("every include reaches down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
