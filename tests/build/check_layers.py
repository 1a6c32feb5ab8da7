#!/usr/bin/env python3
"""Checks the includes of the whole tree against its layers, from what the compiler reads: every
translation unit of the build is run through the preprocessor (its own command from
compile_commands.json, with -E -H), and each include edge it prints (resolved by the compiler:
relative includes, .inl and .hpp files, system headers) is checked:

- game/: a folder includes only folders of the layers below its own (the screens, one layer,
  never include one another) and the engine folders GAME_ENGINE allows it; no backend header, no SDL, SQLite, curl, pugixml, GLES or JNI
  header, nothing of hosts/, server/, tools/, tests/ or bench/.
- engine/: its folders form a tree (ENGINE_LAYERS); nothing of game/, hosts/, server/, tools/,
  tests/ or bench/; no backend header and no backend library's header outside engine/backends/.
- engine/backends/X: includes the engine, its own folder, and the backends BACKEND_USES names.
- a backend's headers are included otherwise only by hosts, tests and benches, and only by a
  translation unit that every program holding it links the backend into (from build.ninja).

An edge to a header the unit has already read is not printed again (and GCC takes a #pragma once
header whose contents equal one read before for that one): each header's own edges show where it
is first read, so the stubs of the fixtures differ.

Prints one line per wrong include (the includer, the included file, the rule); exits 1 when there
is one.

Usage: check_layers.py ROOT BUILD_DIR     the build's own translation units
       check_layers.py --sources ROOT     every .cpp under ROOT, compiled with -I ROOT (the
                                          fixtures; ROOT/links.json may say what a file links)
"""

import concurrent.futures
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys

# Top to bottom; game/CMakeLists.txt links the libraries in the same order.
GAME_LAYERS = [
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
# The engine headers a game folder may include (folders end in /), where not all of them: the spin
# engine's library links engine_base alone, and takes the random-source interface from core/.
GAME_ENGINE = {
    "spin": ("engine/base/", "engine/core/Random.h"),
}
# Top to bottom; peers in one row include none of each other.
ENGINE_LAYERS = [
    ["director"],
    ["controls"],
    ["actions"],
    ["scene"],
    ["io", "net", "audio"],
    ["core"],
    ["base"],
]
# The other backends a backend builds on (its library links them).
BACKEND_USES = {
    "gles2window": {"gles2", "sdl"},
}
# Headers of the libraries behind the backends, by the backend that wraps them (JNI: the Android
# host's). Matched against the resolved path.
LIBRARIES = [
    (re.compile(r"/SDL2/"), "sdl"),
    (re.compile(r"/pixman-1/"), "sdl"),
    (re.compile(r"/sqlite3(ext)?\.h$"), "sqlite"),
    (re.compile(r"/curl/"), "curl"),
    (re.compile(r"/pugi(xml|config)\.hpp$"), "pugixml"),
    (re.compile(r"/(GLES2|EGL|KHR)/"), "gles2"),
    (re.compile(r"/stb/"), "stb"),
    (re.compile(r"/jni(_md)?\.h$"), "jni"),
]
LAYERS = {"game": GAME_LAYERS, "engine": ENGINE_LAYERS}
OUTSIDE = ("hosts", "server", "tools", "tests", "bench")


def layer_of(layers, folder):
    for depth, row in enumerate(layers):
        if folder in row:
            return depth
    return None


class Tree:
    def __init__(self, root):
        self.root = pathlib.Path(os.path.realpath(root))

    def classify(self, path):
        """(area, folder) of a resolved path: ("game", "lobby"), ("engine", "scene"),
        ("backend", "sdl"), ("library", "sqlite"), ("hosts", ...), or ("other", "")."""
        try:
            parts = pathlib.Path(path).relative_to(self.root).parts
        except ValueError:
            for pattern, backend in LIBRARIES:
                if pattern.search(path):
                    return ("library", backend)
            return ("other", "")
        if len(parts) < 2:
            return ("other", "")
        if parts[0] == "engine" and parts[1] == "backends" and len(parts) > 3:
            return ("backend", parts[2])
        if parts[0] in ("game", "engine") and len(parts) > 2:
            return (parts[0], parts[1])
        if parts[0] in OUTSIDE:
            return (parts[0], parts[1])
        return ("other", "")

    def name(self, path):
        try:
            return str(pathlib.Path(path).relative_to(self.root))
        except ValueError:
            return path


def rule(tree, includer, included, links):
    """Why includer may not include included, or None."""
    (area, folder), (to_area, to_folder) = tree.classify(includer), tree.classify(included)
    if includer == included:
        if area in ("game", "engine") and layer_of(LAYERS[area], folder) is None:
            return f"the folder {area}/{folder}/ has no layer in {os.path.basename(__file__)}"
        return None
    if area == "game":
        own = layer_of(GAME_LAYERS, folder)
        if own is None:
            return None  # reported once, for the unit or header itself
        if to_area in ("backend", "library"):
            return "the game includes no backend header"
        if to_area in OUTSIDE:
            return f"the game includes nothing of {to_area}/"
        allowed = GAME_ENGINE.get(folder)
        if to_area == "engine" and allowed and not tree.name(included).startswith(allowed):
            return f"game/{folder}/ includes of the engine only {', '.join(allowed)}"
        if to_area == "game" and to_folder != folder:
            target = layer_of(GAME_LAYERS, to_folder)
            if target is None:
                return f"game/{to_folder}/ is in no layer"
            if target == own:
                return (f"game/{folder}/ includes its peer game/{to_folder}/; peers reach each "
                        "other through game/ui/Navigation.h")
            if target < own:
                return f"game/{folder}/ includes game/{to_folder}/ from a layer above it"
        return None
    if area == "engine":
        own = layer_of(ENGINE_LAYERS, folder)
        if own is None:
            return None  # reported once, for the unit or header itself
        if to_area in ("game",) + OUTSIDE:
            return f"the engine includes nothing of {to_area}/"
        if to_area in ("backend", "library"):
            return "the engine's interfaces include no backend header"
        if to_area == "engine" and to_folder != folder:
            target = layer_of(ENGINE_LAYERS, to_folder)
            if target is None:
                return f"engine/{to_folder}/ is in no layer"
            if target == own:
                return f"engine/{folder}/ includes its peer engine/{to_folder}/"
            if target < own:
                return f"engine/{folder}/ includes engine/{to_folder}/ from a layer above it"
        return None
    if area == "backend":
        if to_area in ("game",) + OUTSIDE:
            return f"a backend includes nothing of {to_area}/"
        uses = {folder} | BACKEND_USES.get(folder, set())
        if to_area in ("backend", "library") and to_folder not in uses:
            return f"engine/backends/{folder}/ does not build on the {to_folder} backend"
        return None
    if to_area == "backend":
        if area not in ("hosts", "tests", "bench"):
            return "only hosts, tests and benches include a backend"
        if links is not None and f"engine_{to_folder}" not in links:
            return f"a program holding it does not link engine_{to_folder}"
    return None


def edges(command, directory):
    """The include edges (includer, included) the preprocessor prints for one command."""
    argv = shlex.split(command) if isinstance(command, str) else list(command)
    if os.path.basename(argv[0]) == "ccache":
        argv = argv[1:]
    out, source, skip = [], None, False
    for arg in argv:
        if skip:
            skip = False
        elif arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif arg in ("-c", "-MD", "-MMD"):
            pass
        else:
            out.append(arg)
    source = os.path.realpath(os.path.join(directory, out[-1]))
    run = subprocess.run(out + ["-E", "-H", "-o", os.devnull], cwd=directory,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                         errors="replace")
    if run.returncode != 0:
        errors = "\n".join(l for l in run.stderr.splitlines() if not l.startswith("."))
        raise RuntimeError(f"{source}: the preprocessor failed:\n{errors}")
    stack, found = [source], []
    for line in run.stderr.splitlines():
        match = re.match(r"^(\.+) (.*)$", line)
        if not match:
            continue
        depth = len(match.group(1))
        path = os.path.realpath(os.path.join(directory, match.group(2)))
        del stack[depth:]
        found.append((stack[depth - 1], path))
        stack.append(path)
    return found


def programs(build):
    """Object file -> the set of backend libraries (engine_X) linked by every program holding it;
    objects in no program are absent."""
    ninja = (build / "build.ninja").read_text(errors="replace")
    archives, linked = {}, []
    for line in ninja.splitlines():
        match = re.match(r"^build (\S+): (CXX_\w+_LINKER)\S* (.*)$", line)
        if not match:
            continue
        output, kind, rest = match.groups()
        explicit, _, rest = rest.partition(" | ")
        implicit = rest.partition(" || ")[0]
        objects = [o for o in explicit.split() if o.endswith(".o")]
        if kind.startswith("CXX_STATIC"):
            archives[output] = objects
        else:
            linked.append((objects, implicit.split()))
    holders = {}
    for objects, libs in linked:
        backends = {re.sub(r"^lib|\.a$", "", os.path.basename(lib)) for lib in libs
                    if re.search(r"/libengine_\w+\.a$", lib)}
        for obj in objects + [o for lib in libs for o in archives.get(lib, [])]:
            holders.setdefault(obj, []).append(backends)
    return {obj: set.intersection(*sets) for obj, sets in holders.items()}


def units_of_build(root, build):
    commands = json.loads((build / "compile_commands.json").read_text())
    linked = programs(build)
    units = []
    for entry in commands:
        command = entry.get("command") or entry["arguments"]
        argv = shlex.split(command) if isinstance(command, str) else command
        obj = argv[argv.index("-o") + 1] if "-o" in argv else None
        if "/_deps/" in entry["file"]:
            continue
        # -o comes last in the argument list once dropped; the source must be the last argument.
        argv = [a for a in argv if a != entry["file"]] + [entry["file"]]
        units.append((argv, entry["directory"], linked.get(obj, set())))
    return units


def units_of_sources(root):
    links_file = root / "links.json"
    links = json.loads(links_file.read_text()) if links_file.exists() else {}
    compiler = os.environ.get("CXX", "g++")
    return [([compiler, "-std=c++20", f"-I{root}", "-c", str(path)], str(root),
             set(links.get(str(path.relative_to(root)), [])))
            for path in sorted(root.rglob("*.cpp"))]


def check(tree, units):
    faults = set()

    def one(unit):
        argv, directory, links = unit
        found = edges(argv, directory)
        # Every file read on its own too, so that a folder with no layer shows.
        files = {os.path.realpath(os.path.join(directory, argv[-1]))} | {b for _, b in found}
        return [(a, b, rule(tree, a, b, links)) for a, b in [(f, f) for f in files] + found]

    workers = max(1, len(os.sched_getaffinity(0)))
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for found in pool.map(one, units):
            for includer, included, why in found:
                if why and includer == included:
                    faults.add(f"{tree.name(includer)}: {why}")
                elif why:
                    faults.add(f"{tree.name(includer)}: includes {tree.name(included)}: {why}")
    return sorted(faults)


def main():
    args = sys.argv[1:]
    if len(args) == 2 and args[0] == "--sources":
        tree = Tree(args[1])
        units = units_of_sources(tree.root)
    elif len(args) == 2:
        tree = Tree(args[0])
        units = units_of_build(tree.root, pathlib.Path(args[1]))
    else:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        faults = check(tree, units)
    except RuntimeError as error:
        print(error, file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    print(f"{len(units)} translation units, {len(faults)} wrong includes", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
