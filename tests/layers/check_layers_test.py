#!/usr/bin/env python3
"""The layer checker rejects each kind of wrong-way include or link on a small tree, and passes sound ones."""

import contextlib
import io
import sys
import tempfile
import unittest
from pathlib import Path
from unittest import mock

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import check_layers  # noqa: E402

# Exceptions planted for these trees, so the cases do not depend on which real edges are still open.
INCLUDE_EXCEPTIONS = {("src/net/Url.cpp", "src/account/Ids.h"): "the query reads the ids"}
LINK_EXCEPTIONS = {("pomvex_net", "pomvex_account"): "Url.cpp includes account",
                   ("pomvex_game", "pomvex_startup"): "the game includes the hub"}

# A small tree that keeps every rule: two engine folders, three src/ subsystems, an sdk interface
# with its desktop back end, a server file, and the libraries linked in the same order.
SOUND_TREE = {
    "engine/core/Object.h": "#pragma once\n#include <vector>\n",
    "engine/core/CMakeLists.txt": "pomvex_library(engine_core)\n",
    "engine/ui/Canvas.h": '#pragma once\n#include "engine/core/Object.h"\n#include <SDL.h>\n',
    "engine/ui/CMakeLists.txt": "pomvex_library(engine_ui DEPS engine_core PkgConfig::SDL2_TTF)\n",
    "engine/storage/Store.cpp": "#include <sqlite3.h>\n",
    "sdk/ads/IAdSdk.h": '#pragma once\n#include "engine/core/Object.h"\n',
    "sdk/ads/DesktopAdSdk.h": '#pragma once\n#include "sdk/ads/IAdSdk.h"\n',
    "src/foundation/Log.h": "#pragma once\n#include <string>\n",
    "src/foundation/Log.cpp": '#include "Log.h"\n',
    "src/foundation/CMakeLists.txt": "pomvex_library(pomvex_foundation DEPS engine_core)\n",
    "src/net/Http.h": '#pragma once\n#include "src/foundation/Log.h"\n#include <nlohmann/json.hpp>\n',
    "src/net/CMakeLists.txt": "pomvex_library(pomvex_net DEPS pomvex_foundation engine_core)\n",
    "src/game/Board.h": '#pragma once\n#include "src/net/Http.h"\n#include "sdk/ads/IAdSdk.h"\n',
    "src/game/Board.cpp": '#include "src/game/Board.h"\n#include "../net/Http.h"\n// #include "src/startup/Splash.h"\n',
    "src/game/CMakeLists.txt": "pomvex_library(pomvex_game DEPS pomvex_net pomvex_foundation PRIVATE_DEPS engine_ui)\n",
    "server/Api.cpp": '#include "engine/core/Object.h"\n#include <boost/beast.hpp>\n#include <sqlite3.h>\n',
    "app/main.cpp": '#include "src/game/Board.h"\n#include "sdk/ads/DesktopAdSdk.h"\n#include "server/Api.h"\n',
    "app/CMakeLists.txt": "add_executable(pomvex main.cpp)\ntarget_link_libraries(pomvex PRIVATE pomvex_game)\n",
    "tests/src/game/BoardTest.cpp": '#include <gtest/gtest.h>\n#include <SDL.h>\n#include "sdk/ads/DesktopAdSdk.h"\n',
    "tests/src/game/CMakeLists.txt": "pomvex_test(game_tests DEPS pomvex_game LABELS threads)\n"
                                     "add_dependencies(game_tests pomvex)\n",
}

# (case, files added to or replacing those of the sound tree, expected message fragment)
BROKEN = [
    ("net includes game", {"src/net/Http.cpp": '#include "src/game/Board.h"\n'},
     "src/net/Http.cpp: includes src/game/Board.h (src/net sits below src/game)"),
    ("a subsystem includes one of its own tier", {"src/net/Http.cpp": '#include "src/webcache/Cache.h"\n'},
     "src/net/Http.cpp: includes src/webcache/Cache.h (src/net sits below src/webcache)"),
    ("a subsystem outside the order", {"src/extra/Thing.cpp": '#include "src/foundation/Log.h"\n'},
     "src/extra has no place in the order of src/"),
    ("engine core includes engine ui", {"engine/core/Object.cpp": '#include "engine/ui/Canvas.h"\n'},
     "engine/core/Object.cpp: includes engine/ui/Canvas.h (engine/core sits below engine/ui)"),
    ("relative include from the engine into src", {"engine/core/Object.cpp": '#include "../../src/game/Board.h"\n'},
     "engine/core/Object.cpp: includes src/game/Board.h (engine/ never includes src/)"),
    ("relative include up the src order", {"src/net/Http.cpp": '#include "../game/Board.h"\n'},
     "src/net/Http.cpp: includes src/game/Board.h (src/net sits below src/game)"),
    ("relative include out of the tree", {"src/net/Http.cpp": '#include "../../../outside/Thing.h"\n'},
     "src/net/Http.cpp: includes ../outside/Thing.h, outside the repository"),
    ("sqlite from src", {"src/net/Http.cpp": "#include <sqlite3.h>\n"},
     "src/net/Http.cpp: includes <sqlite3.h> (SQLite is not for src/)"),
    ("asio from src", {"src/net/Http.cpp": "#include <boost/asio/ip/tcp.hpp>\n"},
     "src/net/Http.cpp: includes <boost/asio/ip/tcp.hpp> (Boost is not for src/)"),
    ("SDL from src in quotes", {"src/game/Board.cpp": '#include "SDL.h"\n'},
     "src/game/Board.cpp: includes <SDL.h> (SDL is not for src/)"),
    ("libcurl from sdk", {"sdk/ads/IAdSdk.h": "#include <curl/curl.h>\n"},
     "sdk/ads/IAdSdk.h: includes <curl/curl.h> (libcurl is not for sdk/)"),
    ("Box2D from an engine folder not built on it", {"engine/ui/Canvas.cpp": "#include <box2d/box2d.h>\n"},
     "engine/ui/Canvas.cpp: includes <box2d/box2d.h> (Box2D is not for engine/ui/)"),
    ("src picks an sdk back end", {"src/game/Board.cpp": '#include "sdk/ads/DesktopAdSdk.h"\n'},
     "src/game/Board.cpp: includes sdk/ads/DesktopAdSdk.h (src/ reaches sdk/ through its interfaces only)"),
    ("server includes src", {"server/Api.cpp": '#include "src/net/Http.h"\n'},
     "server/Api.cpp: includes src/net/Http.h (server/ never includes src/)"),
    ("an excepted file gains a new upward include",
     {"src/net/Url.cpp": '#include "src/account/Ids.h"\n#include "src/account/Hints.h"\n'},
     "src/net/Url.cpp: includes src/account/Hints.h (src/net sits below src/account)"),
    ("an excepted include from another file", {"src/net/Http.cpp": '#include "src/account/Ids.h"\n'},
     "src/net/Http.cpp: includes src/account/Ids.h (src/net sits below src/account)"),
    ("a library links one above it",
     {"src/net/CMakeLists.txt": "pomvex_library(pomvex_net DEPS pomvex_foundation pomvex_game)\n"},
     "CMake: pomvex_net links pomvex_game (src/net sits below src/game)"),
    ("an engine library links one above it",
     {"engine/core/CMakeLists.txt": "pomvex_library(engine_core DEPS engine_ui)\n"},
     "CMake: engine_core links engine_ui (engine/core sits below engine/ui)"),
    ("targets outside the orders link in a cycle",
     {"tools/a/CMakeLists.txt": "add_library(tool_a STATIC a.cpp)\ntarget_link_libraries(tool_a PUBLIC tool_b)\n",
      "tools/b/CMakeLists.txt": "add_executable(tool_b b.cpp)\nadd_dependencies(tool_b tool_a)\n"},
     "CMake: the targets tool_a, tool_b link each other in a cycle"),
    ("a test program closes a cycle through the executable",
     {"app/CMakeLists.txt": "add_executable(pomvex main.cpp)\ntarget_link_libraries(pomvex PRIVATE game_tests)\n"},
     "CMake: the targets game_tests, pomvex link each other in a cycle"),
]

# (case, files added to or replacing those of the sound tree): each keeps every rule.
SOUND = [
    ("the sound tree", {}),
    ("a relative include down the order", {"src/game/Board.cpp": '#include "../foundation/Log.h"\n'}),
    ("an excepted upward include", {"src/net/Url.cpp": '#include "src/account/Ids.h"\n'}),
    ("an excepted upward link",
     {"src/net/CMakeLists.txt": "pomvex_library(pomvex_net DEPS pomvex_foundation)\n",
      "src/account/CMakeLists.txt": "pomvex_library(pomvex_account DEPS pomvex_net)\n",
      "src/game/CMakeLists.txt": "pomvex_library(pomvex_game DEPS pomvex_net pomvex_startup)\n"
                                 "target_link_libraries(pomvex_net PUBLIC pomvex_account)\n",
      "src/startup/CMakeLists.txt": "pomvex_library(pomvex_startup DEPS pomvex_game)\n"}),
    ("a webcache beside net using foundation", {"src/webcache/Cache.cpp": '#include "src/foundation/Log.h"\n'}),
]


def write_tree(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


class CheckLayersTest(unittest.TestCase):
    def run_checker(self, changes):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder) / "repo"
            write_tree(root, {**SOUND_TREE, **changes})
            out = io.StringIO()
            with mock.patch.object(check_layers, "INCLUDE_EXCEPTIONS", INCLUDE_EXCEPTIONS), \
                    mock.patch.object(check_layers, "LINK_EXCEPTIONS", LINK_EXCEPTIONS), \
                    contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
                code = check_layers.main([str(root)])
            return code, out.getvalue()

    def test_each_wrong_way_include_or_link_fails(self):
        for case, changes, expected in BROKEN:
            with self.subTest(case):
                code, out = self.run_checker(changes)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_sound_trees_pass(self):
        for case, changes in SOUND:
            with self.subTest(case):
                code, out = self.run_checker(changes)
                self.assertEqual((code, out), (0, ""))


if __name__ == "__main__":
    unittest.main()
