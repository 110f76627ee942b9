#!/usr/bin/env python3
"""Fails when a source file includes across the layers the wrong way.

The layers point downward only: engine/ <- sdk/ <- src/ <- app/. The engine never includes the
system; sdk/ includes the engine only (never src/, app/, server/ or a platform library); src/ never
includes the platform libraries (SDL, Box2D, libcurl, Boost.Beast), which only the engine wraps, and
reaches sdk/ only through its interfaces: the desktop back ends and the recording fakes (files named
Desktop* or Recording*, and anything under a desktop/ folder) are chosen by app/ and the tests.
server/ includes the engine only, so it reads and writes the wire formats on its own.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)
PLATFORM = re.compile(r"^(SDL2?/|SDL[_.]|box2d/|curl/|boost/beast)")
SDK_IMPLEMENTATION = re.compile(r"^sdk/(.*/)?(desktop/|Desktop[^/]*$|Recording[^/]*$)")

RULES = {
    "engine": lambda inc: inc.startswith(("src/", "sdk/", "app/", "server/")),
    "sdk": lambda inc: inc.startswith(("src/", "app/", "server/", "tests/")) or bool(PLATFORM.match(inc)),
    "src": lambda inc: inc.startswith(("app/", "server/"))
    or bool(PLATFORM.match(inc))
    or bool(SDK_IMPLEMENTATION.match(inc)),
    "server": lambda inc: inc.startswith(("src/", "sdk/", "app/")),
}


def main() -> int:
    problems = []
    for layer, forbidden in RULES.items():
        base = ROOT / layer
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in (".h", ".hpp", ".cpp", ".cc"):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for inc in INCLUDE.findall(text):
                if forbidden(inc):
                    problems.append(f"{path.relative_to(ROOT)}: includes {inc}")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) cross the layers the wrong way", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
