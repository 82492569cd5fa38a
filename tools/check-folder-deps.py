#!/usr/bin/env python3
"""Fails when two folders of engine/ (or of game/) depend on each other, directly or round a loop.

A folder depends on another when one of its files has an `#include "engine/<folder>/..."` (or
`game/<folder>/...`) line. Files directly in engine/ or game/ form a folder of their own, named
after the library: the composition root, allowed to sit above every folder.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"((engine|game)/[^"]+)"')


def folder_of(path):
    parts = path.split("/")
    return parts[0] + ("/" + parts[1] if len(parts) > 2 else "")


def graph(root, lib):
    edges = {}
    for dirpath, _, files in os.walk(os.path.join(root, lib)):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(dirpath, name), root)
            src = folder_of(path)
            edges.setdefault(src, set())
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if m and m.group(2) == lib:
                        dst = folder_of(m.group(1))
                        if dst != src:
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
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    failed = False
    for lib in ("engine", "game"):
        edges = graph(root, lib)
        for comp in cycles(edges):
            failed = True
            print(f"folder cycle in {lib}/: " + ", ".join(comp))
            for a in comp:
                back = sorted(b for b in edges.get(a, ()) if b in comp)
                print(f"  {a} -> {', '.join(back)}")
    if failed:
        return 1
    print("folder dependencies: no cycles in engine/ or game/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
