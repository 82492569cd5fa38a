#!/usr/bin/env python3
"""Fails when an include line points the wrong way, between libraries or between folders.

Between libraries: engine/ includes nothing of game/ or app/, and game/ nothing of app/ (each
library's include root in the build holds only what it may see; this names the file and line
before the compiler does, and catches what a root cannot: a relative include such as
"../../game/flow/LevelManager.h", which the compiler finds beside the including file).

Within a library: no two folders of engine/ (or of game/, or of app/) depend on each other,
directly or round a loop. A folder depends on another when one of its files includes a file of
the other. Files directly in engine/ or game/ form a folder of their own, named after the library:
the composition root, allowed to sit above every folder.

    tools/check-folder-deps.py [ROOT]    (ROOT: the source tree, by default this file's ../)
"""
import os
import re
import sys

# Each library and what it may include, bottom first.
LIBRARIES = {"engine": {"engine"}, "game": {"engine", "game"}, "app": {"engine", "game", "app"}}
# Source folders no library may include (they sit above all three).
ABOVE = ("tests", "bench", "fuzz")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def folder_of(path):
    parts = path.split("/")
    return parts[0] + ("/" + parts[1] if len(parts) > 2 else "")


def resolve(root, including, spelled, quoted):
    """The repository path an include line names, or None when it names nothing of ours.

    A quoted include is looked for beside the including file first, as the compiler does; failing
    that (and for <...>), it is read from a root: its first folder names the library.
    """
    if quoted:
        beside = os.path.normpath(os.path.join(os.path.dirname(including), spelled))
        if os.path.isfile(os.path.join(root, beside)) or spelled.startswith(("./", "../")):
            return None if beside.startswith("..") else beside.replace(os.sep, "/")
    path = os.path.normpath(spelled).replace(os.sep, "/")
    return path if path.split("/")[0] in (*LIBRARIES, *ABOVE) else None


def includes(root, lib):
    """(file, line number, spelled, resolved path) for every include of ours in `lib`'s files."""
    for dirpath, dirs, files in os.walk(os.path.join(root, lib)):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = resolve(root, path, m.group(2), m.group(1) == '"')
                    if target:
                        yield path, number, m.group(2), target


def wrong_way(root, lib):
    """Lines of `lib` that include a library (or a folder) it may not see."""
    out = []
    for path, number, spelled, target in includes(root, lib):
        top = target.split("/")[0]
        if top not in LIBRARIES[lib]:
            seen = ", ".join(f"{name}/" for name in LIBRARIES if name in LIBRARIES[lib])
            out.append(f"{path}:{number}: includes \"{spelled}\" ({top}/): {lib}/ may include only {seen}")
    return out


def graph(root, lib):
    edges = {}
    for dirpath, _, files in os.walk(os.path.join(root, lib)):
        for name in files:
            if name.endswith((".h", ".cpp")):
                edges.setdefault(folder_of(os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")), set())
    for path, _, _, target in includes(root, lib):
        src, dst = folder_of(path), folder_of(target)
        if target.split("/")[0] == lib and dst != src:
            edges[src].add(dst)
    return edges


def cycles(edges):
    """Strongly connected components of more than one folder (Tarjan)."""
    index, low, on, stack, out, counter = {}, {}, set(), [], [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    failed = False
    for lib in LIBRARIES:
        if not os.path.isdir(os.path.join(root, lib)):
            continue
        for problem in wrong_way(root, lib):
            failed = True
            print(problem)
        edges = graph(root, lib)
        for comp in cycles(edges):
            failed = True
            print(f"folder cycle in {lib}/: " + ", ".join(comp))
            for a in comp:
                back = sorted(b for b in edges.get(a, ()) if b in comp)
                print(f"  {a} -> {', '.join(back)}")
    if failed:
        return 1
    print("folder dependencies: engine/ <- game/ <- app/ one way, no cycles within them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
