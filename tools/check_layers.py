#!/usr/bin/env python3
"""Fails when a source file includes, or a CMake target links, across the layers the wrong way.

The layers point downward only: engine/ <- sdk/ <- src/ <- app/. The engine never includes the
system; sdk/ includes the engine only (never src/, app/, server/ or a platform library); src/ never
includes the platform libraries (SDL, Box2D, libcurl, Boost.Beast/Asio, SQLite, ...), which only the
engine wraps, and reaches sdk/ only through its interfaces: the desktop back ends and the recording
fakes (files named Desktop* or Recording*, and anything under a desktop/ folder) are chosen by app/
and the tests. server/ includes the engine only, so it reads and writes the wire formats on its own.

Inside engine/ and inside src/ the folders have one order each (ENGINE_ORDER, SRC_ORDER): a folder
includes only folders of a lower tier, never one of its own tier or above. Relative includes
("../../src/game/Foo.h") are resolved to the file they name before any rule is applied.

The CMake target graph (read from every CMakeLists.txt and cmake/*.cmake: the targets of
pomvex_library/pomvex_test/pomvex_bench, add_library/add_executable/add_custom_target, and their
edges from DEPS, target_link_libraries and add_dependencies, as `cmake --graphviz` draws them) must have no cycle, and the engine's and the
system's libraries link in the same order as their folders include.

Upward edges that are not cut yet are listed in INCLUDE_EXCEPTIONS and LINK_EXCEPTIONS with the
reason each still stands; anything else that breaks a rule fails.

    check_layers.py [ROOT]           check the tree at ROOT (default: the current folder)
    check_layers.py --graph [ROOT]   print the src/ include graph and the CMake target graph
"""
import collections
import pathlib
import posixpath
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
TOP_FOLDERS = ("engine", "sdk", "src", "server", "app", "tests", "bench", "tools")
SKIPPED_FOLDERS = {"build", ".git", "third_party"}

# Tiers of engine/, lowest first. A folder includes only folders of lower tiers.
ENGINE_ORDER = [
    ("core", "json", "crypto", "storage"),
    ("loop", "settings"),
    ("async", "app", "input", "physics", "rx", "tween"),
    ("assets", "net"),
    ("audio", "render"),
    ("ui",),
]

# Tiers of src/, lowest first. webcache and spritestore use only foundation; netimage draws a
# web image into an interface element, so it sits right above ui.
SRC_ORDER = [
    ("foundation",),
    ("net", "webcache", "spritestore"),
    ("account",),
    ("platform",),
    ("ui",),
    ("assets", "netimage"),
    ("ads",),
    ("game",),
    ("startup",),
]

# The outside libraries, by the headers they ship.
LIBRARIES = {
    "SDL": re.compile(r"^(SDL2?/|SDL[_.])"),
    "Box2D": re.compile(r"^box2d/"),
    "libcurl": re.compile(r"^curl/"),
    "Boost": re.compile(r"^boost/"),
    "SQLite": re.compile(r"^sqlite3(ext)?\.h$"),
    "OpenSSL": re.compile(r"^openssl/"),
    "zlib": re.compile(r"^zlib\.h$"),
    "nlohmann-json": re.compile(r"^nlohmann/"),
    "pixman": re.compile(r"^pixman"),
    "fontconfig": re.compile(r"^fontconfig/"),
    "GoogleTest": re.compile(r"^g(test|mock)/"),
    "Google Benchmark": re.compile(r"^benchmark/"),
}

# Which outside libraries each part of the tree may include. Each engine folder wraps the libraries
# it is built on; the system and the stand-ins reach them only through the engine (the JSON models
# of src/ name nlohmann's ordered_json, as the engine's json service hands it out). The tests and
# benchmarks drive the real libraries directly and are not restricted.
ALLOWED_LIBRARIES = {
    "engine/app": {"SDL"},
    "engine/assets": {"nlohmann-json"},
    "engine/audio": {"SDL"},
    "engine/crypto": {"OpenSSL", "zlib"},
    "engine/input": {"SDL"},
    "engine/json": {"nlohmann-json"},
    "engine/net": {"libcurl", "Boost", "OpenSSL"},
    "engine/physics": {"Box2D"},
    "engine/render": {"SDL", "nlohmann-json", "pixman"},
    "engine/storage": {"SQLite"},
    "engine/ui": {"SDL", "fontconfig"},
    "engine": set(),
    "sdk": set(),
    "src": {"nlohmann-json"},
    "server": {"Boost", "nlohmann-json", "SQLite"},
    "app": set(),
}

SDK_IMPLEMENTATION = re.compile(r"^sdk/(.*/)?(desktop/|Desktop[^/]*$|Recording[^/]*$)")

# The top-level folders each part of the tree must not include.
FORBIDDEN_TOP = {
    "engine": ("src", "sdk", "app", "server", "tests", "bench"),
    "sdk": ("src", "app", "server", "tests", "bench"),
    "src": ("app", "server", "tests", "bench"),
    "server": ("src", "sdk", "app", "tests", "bench"),
    "app": ("tests", "bench"),
}

# Upward include edges of src/ not cut yet: (including file, included file) -> why it still stands.
INCLUDE_EXCEPTIONS = {
    ("src/net/NetworkHelper.cpp", "src/platform/Tracker.h"):
        "a failed request is reported to analytics directly instead of through an event",
    ("src/net/GlobalWebSocketHelper.cpp", "src/account/TimeCorrectionManager.h"):
        "the socket's time reply sets the clock offset directly instead of through an event",
    ("src/net/GlobalWebSocketHelper.h", "src/account/UserManager.h"):
        "the socket's wealth sync reads the account's wealth model; the model is not in net yet",
    ("src/account/TimeCorrectionManager.cpp", "src/ui/I18N.h"):
        "the remaining-time text is localised in account; it belongs to a ui formatter",
}

# Upward links of the src/ libraries that serve the include exceptions above:
# (target, linked target) -> why it still stands.
LINK_EXCEPTIONS = {
    ("pomvex_net", "pomvex_account"): "GlobalWebSocketHelper still includes account",
    ("pomvex_net", "pomvex_platform"): "NetworkHelper still includes Tracker",
    ("pomvex_account", "pomvex_ui"): "TimeCorrectionManager still includes I18N",
}


def tier_of(order):
    return {folder: rank for rank, tier in enumerate(order) for folder in tier}


ORDERS = {"engine": (ENGINE_ORDER, tier_of(ENGINE_ORDER)), "src": (SRC_ORDER, tier_of(SRC_ORDER))}


def source_files(root):
    for top in TOP_FOLDERS:
        base = root / top
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file() and not SKIPPED_FOLDERS & set(path.parts):
                yield path


def resolve(root, path, quote, inc):
    """The repository path an include names, or None for a header from outside the tree."""
    here = path.parent.relative_to(root).as_posix()
    if quote == '"' and (inc.startswith(("./", "../")) or (path.parent / inc).is_file()):
        return posixpath.normpath(posixpath.join(here, inc))
    if inc.split("/", 1)[0] in TOP_FOLDERS and "/" in inc:
        return posixpath.normpath(inc)
    return None


def folder_of(repo_path):
    """("src", "net") for src/net/URLHelper.cpp; the second part is None for a file at the top."""
    parts = repo_path.split("/")
    return parts[0], (parts[1] if len(parts) > 2 else None)


def library_of(inc):
    for name, pattern in LIBRARIES.items():
        if pattern.match(inc):
            return name
    return None


def allowed_libraries(top, folder):
    if f"{top}/{folder}" in ALLOWED_LIBRARIES:
        return ALLOWED_LIBRARIES[f"{top}/{folder}"]
    return ALLOWED_LIBRARIES.get(top)


def include_problems(root, file, target):
    """What is wrong with `file` (a repository path) including `target` (a repository path)."""
    if target.startswith("../") or target == "..":
        return [f"{file}: includes {target}, outside the repository"]
    top, folder = folder_of(file)
    to_top, to_folder = folder_of(target)
    if to_top in FORBIDDEN_TOP.get(top, ()):
        return [f"{file}: includes {target} ({top}/ never includes {to_top}/)"]
    if top == "src" and SDK_IMPLEMENTATION.match(target):
        return [f"{file}: includes {target} (src/ reaches sdk/ through its interfaces only)"]
    if top in ORDERS and to_top == top and folder != to_folder:
        _, tiers = ORDERS[top]
        if folder not in tiers or to_folder not in tiers:
            unknown = folder if folder not in tiers else to_folder
            return [f"{file}: includes {target}, but {top}/{unknown} has no place in the order of {top}/"]
        if tiers[to_folder] >= tiers[folder] and (file, target) not in INCLUDE_EXCEPTIONS:
            return [f"{file}: includes {target} ({top}/{folder} sits below {top}/{to_folder})"]
    return []


def check_includes(root, used_exceptions):
    problems = []
    for path in source_files(root):
        file = path.relative_to(root).as_posix()
        top, folder = folder_of(file)
        allowed = allowed_libraries(top, folder)
        text = path.read_text(encoding="utf-8", errors="replace")
        for quote, inc in INCLUDE.findall(text):
            target = resolve(root, path, quote, inc)
            if target is None:
                library = library_of(inc)
                if library and allowed is not None and library not in allowed:
                    problems.append(f"{file}: includes <{inc}> ({library} is not for {top}/"
                                    f"{folder + '/' if f'{top}/{folder}' in ALLOWED_LIBRARIES else ''})")
                continue
            if (file, target) in INCLUDE_EXCEPTIONS:
                used_exceptions.add((file, target))
            problems += include_problems(root, file, target)
    return problems


# --- the CMake target graph -------------------------------------------------------------------

CMAKE_COMMAND = re.compile(
    r"\b(pomvex_library|pomvex_test|pomvex_bench|add_library|add_executable|add_custom_target|"
    r"target_link_libraries|add_dependencies)"
    r"\s*\(([^)]*)\)", re.IGNORECASE)
LINK_KEYWORDS = {"DEPS", "PRIVATE_DEPS", "LABELS", "PUBLIC", "PRIVATE", "INTERFACE", "STATIC", "SHARED",
                 "OBJECT", "MODULE", "EXCLUDE_FROM_ALL", "IMPORTED", "ALIAS"}


def cmake_targets(root):
    """{target: {linked targets}} for every target a CMakeLists.txt of the tree defines."""
    links = collections.defaultdict(set)
    defined = set()
    for top in TOP_FOLDERS + ("cmake",):
        base = root / top
        if not base.is_dir():
            continue
        for path in sorted(list(base.rglob("CMakeLists.txt")) + list(base.rglob("*.cmake"))):
            if SKIPPED_FOLDERS & set(path.relative_to(root).parts):
                continue
            text = re.sub(r"#[^\n]*", "", path.read_text(encoding="utf-8", errors="replace"))
            for command, args in CMAKE_COMMAND.findall(text):
                words = args.split()
                if not words or "$" in words[0]:
                    continue
                name, rest = words[0], words[1:]
                command = command.lower()
                if command not in ("target_link_libraries", "add_dependencies"):
                    defined.add(name)
                if command in ("add_library", "add_executable", "add_custom_target"):
                    continue
                if command in ("pomvex_library", "pomvex_test", "pomvex_bench") and "DEPS" not in rest:
                    continue
                if command.startswith("pomvex_"):
                    rest = rest[rest.index("DEPS") + 1:]
                    if "LABELS" in rest:
                        rest = rest[:rest.index("LABELS")]
                links[name].update(w for w in rest if w not in LINK_KEYWORDS and "$" not in w)
    return {name: {d for d in links.get(name, ()) if d in defined} for name in defined}


def folder_of_target(target):
    """("src", "net") for pomvex_net, ("engine", "core") for engine_core; None for any other target."""
    for top, prefix in (("engine", "engine_"), ("src", "pomvex_")):
        if target.startswith(prefix) and target[len(prefix):] in ORDERS[top][1]:
            return top, target[len(prefix):]
    return None


def cycles(graph):
    """The strongly connected components of more than one target (or a target linking itself)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1 or node in graph.get(node, ()):
                found.append(sorted(component))

    sys.setrecursionlimit(max(10000, sys.getrecursionlimit()))
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def check_targets(root, used_exceptions):
    graph = cmake_targets(root)
    problems = []
    checked = {}
    for target, deps in sorted(graph.items()):
        kept = set()
        for dep in sorted(deps):
            if (target, dep) in LINK_EXCEPTIONS:
                used_exceptions.add((target, dep))
                continue
            kept.add(dep)
            here, there = folder_of_target(target), folder_of_target(dep)
            if here and there and here[0] == there[0] and here != there:
                tiers = ORDERS[here[0]][1]
                if tiers[there[1]] >= tiers[here[1]]:
                    problems.append(f"CMake: {target} links {dep} ({here[0]}/{here[1]} sits below "
                                    f"{there[0]}/{there[1]})")
        checked[target] = kept
    for component in cycles(checked):
        problems.append("CMake: the targets " + ", ".join(component) + " link each other in a cycle")
    return problems


# --- the graph, for people ----------------------------------------------------------------------

def print_graph(root):
    edges = collections.Counter()
    for path in source_files(root):
        file = path.relative_to(root).as_posix()
        top, folder = folder_of(file)
        if top != "src":
            continue
        for quote, inc in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            target = resolve(root, path, quote, inc)
            if target and folder_of(target)[0] == "src" and folder_of(target)[1] != folder:
                edges[(folder, folder_of(target)[1])] += 1
    tiers = ORDERS["src"][1]
    print("src/ include graph (subsystem -> subsystem: number of includes; '!' marks an upward edge)")
    for (a, b), n in sorted(edges.items(), key=lambda e: (tiers.get(e[0][0], 99), e[0])):
        up = "!" if tiers.get(b, 99) >= tiers.get(a, 99) else " "
        print(f"  {up} {a:12} -> {b:12} {n}")
    graph = cmake_targets(root)
    print("\nCMake target graph of the libraries (target -> linked targets of this tree)")
    for target in sorted(t for t in graph if folder_of_target(t) or t == "pomvex_sdk"):
        print(f"  {target:20} -> {' '.join(sorted(graph[target]))}")
    found = cycles(graph)
    print("\nCMake cycles: " + ("; ".join(" <-> ".join(c) for c in found) if found else "none"))


def main(argv):
    args = [a for a in argv if a != "--graph"]
    root = pathlib.Path(args[0] if args else ".").resolve()
    if "--graph" in argv:
        print_graph(root)
        return 0
    used = set()
    problems = check_includes(root, used) + check_targets(root, used)
    for p in problems:
        print(p)
    graph = cmake_targets(root)
    for edge in sorted(INCLUDE_EXCEPTIONS):
        if edge not in used and (root / edge[0]).is_file():
            print(f"note: {edge[0]} no longer includes {edge[1]}; remove its exception", file=sys.stderr)
    for edge in sorted(LINK_EXCEPTIONS):
        if edge not in used and edge[0] in graph:
            print(f"note: {edge[0]} no longer links {edge[1]}; remove its exception", file=sys.stderr)
    if problems:
        print(f"{len(problems)} include(s) or link(s) cross the layers the wrong way", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
