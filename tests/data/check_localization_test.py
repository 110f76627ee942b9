#!/usr/bin/env python3
"""The table checker rejects each kind of broken table and accepts sound ones."""

import copy
import json
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import check_localization  # noqa: E402

SOUND = {
    "sure_btn": "OK",
    "day_plural": "_$$_ days",
    "pair": "_$$0$$_ of _$$1$$_",
}


def write_tables(folder, tables):
    for code, table in tables.items():
        text = table if isinstance(table, str) else json.dumps(table, ensure_ascii=False)
        (folder / f"{code}.json").write_text(text, encoding="utf-8")


def sound_tables():
    return {code: copy.deepcopy(SOUND) for code in check_localization.LANGUAGE_CODES}


def with_ja(change):
    tables = sound_tables()
    change(tables)
    return tables


# (case, tables, expected message fragment)
BROKEN = [
    ("table missing", with_ja(lambda t: t.pop("ja")), "ja: table ja.json is missing"),
    ("not JSON", with_ja(lambda t: t.update(ja='{"sure_btn": "はい",}')), "ja: not valid JSON"),
    ("not an object", with_ja(lambda t: t.update(ja="[]")), "ja: not a JSON object"),
    ("key twice", with_ja(lambda t: t.update(ja='{"sure_btn": "はい", "sure_btn": "決定"}')),
     "ja: key 'sure_btn' appears twice"),
    ("number value", with_ja(lambda t: t["ja"].update(sure_btn=1)), "ja: key 'sure_btn' holds a int"),
    ("missing key", with_ja(lambda t: t["ja"].pop("pair")), "ja: missing key 'pair'"),
    ("extra key", with_ja(lambda t: t["ja"].update(extra="x")), "ja: key 'extra' is not in the en table"),
    ("empty text", with_ja(lambda t: t["ja"].update(sure_btn="")), "ja: key 'sure_btn' has an empty text"),
    ("blank text", with_ja(lambda t: t["ja"].update(sure_btn=" \n")), "ja: key 'sure_btn' has an empty text"),
    ("placeholder lost", with_ja(lambda t: t["ja"].update(day_plural="日")),
     "ja: key 'day_plural' has placeholders []"),
    ("numbered placeholder lost", with_ja(lambda t: t["ja"].update(pair="_$$0$$_ / _$$_")),
     "ja: key 'pair' has placeholders"),
    ("wrong placeholder style", with_ja(lambda t: t["ja"].update(day_plural="{0}日")),
     "ja: key 'day_plural' has placeholders ['{0}']"),
]


class CheckLocalizationTest(unittest.TestCase):
    def run_checker(self, tables):
        with tempfile.TemporaryDirectory() as tmp:
            write_tables(Path(tmp), tables)
            return check_localization.check_folder(Path(tmp))

    def test_sound_tables_pass(self):
        tables = sound_tables()
        tables["ja"].update(sure_btn="はい", day_plural="_$$_日", pair="_$$1$$_中_$$0$$_")
        self.assertEqual(self.run_checker(tables), [])

    def test_each_broken_table_is_reported(self):
        for case, tables, fragment in BROKEN:
            with self.subTest(case):
                problems = self.run_checker(tables)
                self.assertTrue(any(fragment in p for p in problems), problems)
                self.assertTrue(all(p.startswith("ja: ") for p in problems), problems)

    def test_exit_status(self):
        with tempfile.TemporaryDirectory() as tmp:
            write_tables(Path(tmp), sound_tables())
            self.assertEqual(check_localization.main(["check", tmp]), 0)
            (Path(tmp) / "ru.json").unlink()
            self.assertEqual(check_localization.main(["check", tmp]), 1)
        self.assertEqual(check_localization.main(["check"]), 2)


if __name__ == "__main__":
    unittest.main()
