#!/usr/bin/env python3
"""Checks the includes of game/ against its layers: a folder includes only folders of the layers
below its own (the screens, one layer, never include one another), and the game includes no SDL,
SQLite, curl, pugixml or JNI header. Prints one line per wrong include; exits 1 when there is one.

Usage: check_game_includes.py ROOT   (ROOT holds game/)
"""

import pathlib
import re
import sys

# Top to bottom; game/CMakeLists.txt links the libraries in the same order.
LAYERS = [
    ["app"],
    ["bonus", "lobby", "tournament", "shop", "slotscreen"],
    ["slot"],
    ["resources"],
    ["player"],
    ["ui"],
    ["host"],
    ["context"],
    ["spin"],
]
FORBIDDEN = re.compile(r"^(SDL|SDL2/|sqlite3|curl/|pugixml|jni\.h)")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def layer_of(folder):
    for depth, layer in enumerate(LAYERS):
        if folder in layer:
            return depth
    return None


def check(root):
    game = root / "game"
    faults = []
    for path in sorted(game.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        folder = path.relative_to(game).parts[0]
        own = layer_of(folder)
        where = path.relative_to(root)
        if own is None:
            faults.append(f"{where}: the folder game/{folder}/ has no layer in {__file__}")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            if FORBIDDEN.match(name):
                faults.append(f"{where}:{number}: the game includes no backend header ({name})")
                continue
            parts = name.split("/")
            if len(parts) < 3 or parts[0] != "game" or parts[1] == folder:
                continue
            target = layer_of(parts[1])
            if target is None:
                faults.append(f"{where}:{number}: {name} is in no layer")
            elif target == own:
                faults.append(f"{where}:{number}: game/{folder}/ includes its peer {name}; "
                              "peers reach each other through game/ui/Navigation.h")
            elif target < own:
                faults.append(f"{where}:{number}: game/{folder}/ includes {name} from a layer "
                              "above it")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults = check(pathlib.Path(sys.argv[1]))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
