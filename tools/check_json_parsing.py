#!/usr/bin/env python3
"""Fails when a source file parses JSON text with the library directly instead of the engine's
ParseJson / ParseJsonAs (engine/json/JsonDocument.h), which refuse a text nested deeper than a
fixed limit before a tree is built. Every document that comes from outside must pass that check,
so no other reader may call the library's parser.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
CHECKED = ("engine", "sdk", "src", "app", "server")
ENTRY = "engine/json/"
DIRECT = re.compile(r"\b\w*json\s*::\s*(parse|sax_parse|from_\w+)\s*\(", re.IGNORECASE)


def main() -> int:
    problems = []
    for top in CHECKED:
        base = ROOT / top
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            relative = path.relative_to(ROOT).as_posix()
            if path.suffix not in (".h", ".hpp", ".cpp", ".cc") or relative.startswith(ENTRY):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                if DIRECT.search(line):
                    problems.append(f"{relative}:{number}: {line.strip()}")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} direct JSON parse(s): use Engine::ParseJson", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
