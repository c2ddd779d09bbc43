#!/usr/bin/env python3
"""Every folder or file of the source tree that a command in the fuzzing
README names must be there, or the command fails when copied.

The commands run from two places: the repository's folder (names starting
with tests/) and build-fuzz/long (names starting with ../../, which lead back
to the repository). Names inside the build folders are made by the build and
the runs, and are not checked.

    check_readme_paths.py README SOURCE_DIR
"""
import pathlib
import re
import shlex
import sys


def commands(text):
    """The lines of the README's sh blocks, continued lines joined."""
    for block in re.findall(r"```sh\n(.*?)```", text, re.S):
        yield from block.replace("\\\n", " ").splitlines()


def source_names(line):
    try:
        words = shlex.split(line, comments=True)
    except ValueError:
        words = line.split()
    for word in words:
        for name in word.split("="):
            if name.startswith("../../"):
                yield name[len("../../"):]
            elif name.startswith("tests/"):
                yield name


def main():
    readme, source = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    missing = []
    for line in commands(readme.read_text()):
        for name in source_names(line):
            # A glob or a shell expansion is no name of its own.
            if any(c in name for c in "*$?"):
                continue
            if not (source / name).exists():
                missing.append(name)
    for name in missing:
        print(f"{readme}: a command names {name}, which is not in the source tree")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
