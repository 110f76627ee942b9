#!/usr/bin/env python3
"""Checks the string tables under a Localization folder.

Usage: check_localization.py <folder with the <code>.json tables>

Every language of the game must have a table; each table must be one flat
JSON object of text to text, hold exactly the keys of the English table, give
no empty text, and carry the same placeholders as the English text of each
key, since the lookups fill placeholders from the caller's arguments and a
lost or extra one shows the raw marker or drops a value.

Exits 0 when every table is sound, 1 with one line per problem otherwise,
2 on wrong usage.
"""

import json
import re
import sys
from pathlib import Path

REFERENCE = "en"
LANGUAGE_CODES = ("en", "ja", "ko", "es", "pt", "zh-Hans", "zh-Hant", "de", "fr", "it", "ru")

# "_$$_" takes the single argument, "_$$<i>$$_" argument i of several.
# "{<i>}" is not a marker of the lookups; it is checked too so that a
# translation written in that style stands out against the English text.
PLACEHOLDER = re.compile(r"_\$\$(?:\d+\$\$)?_|\{\d+\}")


class TableError(Exception):
    pass


def _reject_duplicates(pairs):
    table = {}
    for key, value in pairs:
        if key in table:
            raise TableError(f"key {key!r} appears twice")
        table[key] = value
    return table


def load_table(path):
    """Returns the table of one file, or raises TableError."""
    try:
        text = path.read_text(encoding="utf-8")
    except UnicodeDecodeError as e:
        raise TableError(f"not UTF-8: {e}") from e
    try:
        table = json.loads(text, object_pairs_hook=_reject_duplicates)
    except json.JSONDecodeError as e:
        raise TableError(f"not valid JSON: {e}") from e
    if not isinstance(table, dict):
        raise TableError("not a JSON object")
    for key, value in table.items():
        if not isinstance(value, str):
            raise TableError(f"key {key!r} holds a {type(value).__name__}, not a text")
    return table


def placeholders(text):
    return sorted(set(PLACEHOLDER.findall(text)))


def check_table(code, table, reference):
    """Returns the problems of one table measured against the reference table."""
    problems = []
    for key in sorted(reference.keys() - table.keys()):
        problems.append(f"{code}: missing key {key!r}")
    for key in sorted(table.keys() - reference.keys()):
        problems.append(f"{code}: key {key!r} is not in the {REFERENCE} table")
    for key, value in table.items():
        if not value.strip():
            problems.append(f"{code}: key {key!r} has an empty text")
        if key in reference:
            expected = placeholders(reference[key])
            found = placeholders(value)
            if found != expected:
                problems.append(
                    f"{code}: key {key!r} has placeholders {found}, the {REFERENCE} text has {expected}")
    return problems


def check_folder(folder):
    """Returns every problem of the tables in folder, in a stable order."""
    problems = []
    tables = {}
    codes = sorted(set(LANGUAGE_CODES) | {p.stem for p in folder.glob("*.json")})
    for code in codes:
        path = folder / f"{code}.json"
        if not path.is_file():
            problems.append(f"{code}: table {path.name} is missing")
            continue
        try:
            tables[code] = load_table(path)
        except TableError as e:
            problems.append(f"{code}: {e}")
    reference = tables.get(REFERENCE)
    if reference is None:
        return problems
    for code, table in tables.items():
        problems.extend(check_table(code, table, reference))
    return problems


def main(argv):
    if len(argv) != 2:
        print(f"usage: {Path(argv[0]).name} <localization folder>", file=sys.stderr)
        return 2
    folder = Path(argv[1])
    if not folder.is_dir():
        print(f"{folder}: not a folder", file=sys.stderr)
        return 2
    problems = check_folder(folder)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"{len(problems)} problem(s) in the tables under {folder}", file=sys.stderr)
        return 1
    print(f"{len(LANGUAGE_CODES)} tables under {folder} are consistent")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
