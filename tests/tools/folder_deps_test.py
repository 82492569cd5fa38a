#!/usr/bin/env python3
"""tools/check-folder-deps.py passes a tree whose includes point one way and fails, naming the file
and line, a tree with one include the wrong way: between libraries (spelled from a root, in angle
brackets, or relative so as to get round the roots) or round a loop of folders.
    python3 tests/tools/folder_deps_test.py
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECKER = os.path.join(ROOT, "tools", "check-folder-deps.py")

# A small tree that keeps every rule: app over game over engine, folders one way within each.
GOOD = {
    "engine/math/Vector3.h": [],
    "engine/core/Random.h": ["engine/math/Vector3.h"],
    "engine/core/Random.cpp": ["engine/core/Random.h", "<cmath>", "Random.h"],
    "engine/EngineComponents.cpp": ["engine/core/Random.h"],
    "game/base/Logger.h": ["engine/core/Random.h"],
    "game/flow/LevelManager.h": ["game/base/Logger.h", "engine/math/Vector3.h"],
    "game/flow/LevelManager.cpp": ["game/flow/LevelManager.h", "<nlohmann/json.hpp>"],
    "app/Verify.cpp": ["game/flow/LevelManager.h", "engine/core/Random.h", "app/Verify.h"],
    "app/Verify.h": [],
}

# (what is wrong, the file given the extra include, the include, the file:line the report names)
BAD = [
    ("engine includes game", "engine/core/Random.cpp", '"game/flow/LevelManager.h"', "engine/core/Random.cpp:4:"),
    ("engine includes app", "engine/math/Vector3.h", '"app/Verify.h"', "engine/math/Vector3.h:1:"),
    ("game includes app", "game/flow/LevelManager.cpp", '"app/Verify.h"', "game/flow/LevelManager.cpp:3:"),
    ("relative round the roots", "engine/core/Random.cpp", '"../../game/flow/LevelManager.h"',
     "engine/core/Random.cpp:4:"),
    ("angle brackets", "game/base/Logger.h", "<app/Verify.h>", "game/base/Logger.h:2:"),
    ("engine includes a test", "engine/core/Random.h", '"tests/support/TempDir.h"', "engine/core/Random.h:2:"),
    ("folder cycle", "engine/math/Vector3.h", '"engine/core/Random.h"', "engine/core -> engine/math"),
]


def include_line(spelled):
    return "#include %s\n" % (spelled if spelled[0] in "<\"" else '"%s"' % spelled)


def write_tree(base, extra=None):
    for path, incs in GOOD.items():
        lines = [include_line(i) for i in incs]
        if extra and extra[0] == path:
            lines.append(include_line(extra[1]))
        os.makedirs(os.path.dirname(os.path.join(base, path)) or base, exist_ok=True)
        with open(os.path.join(base, path), "w") as f:
            f.writelines(lines)
    os.makedirs(os.path.join(base, "tests", "support"), exist_ok=True)
    open(os.path.join(base, "tests", "support", "TempDir.h"), "w").close()


def check(base):
    run = subprocess.run([sys.executable, CHECKER, base], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def main():
    faults = []
    with tempfile.TemporaryDirectory() as tmp:
        good = os.path.join(tmp, "good")
        write_tree(good)
        rc, out = check(good)
        if rc != 0:
            faults.append("the one-way tree fails:\n" + out)
        for i, (what, path, spelled, named) in enumerate(BAD):
            base = os.path.join(tmp, "bad%d" % i)
            write_tree(base, (path, spelled))
            rc, out = check(base)
            if rc == 0 or named not in out:
                faults.append("%s (%s in %s): exit %d, want non-zero naming %r:\n%s" %
                              (what, spelled, path, rc, named, out))
    for f in faults:
        print(f)
    print("folder dependencies checker: %s" % ("FAILED" if faults else "ok"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
