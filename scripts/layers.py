#!/usr/bin/env python3
"""Prints the folder include graph of the source tree, its cycles and the includes that reach
from a lower layer into a higher one.

    scripts/layers.py            folders as the build sees them (platform/core, editions/...)
    scripts/layers.py --top      top-level folders only (platform, editions, control, ...)
    scripts/layers.py --check    exits non-zero when there is a cycle or a back-reference

The layers, lowest first, are listed in LAYERS below; a folder may include its own layer and
every layer below it. Tests, benchmarks and examples sit above everything.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

# Lowest first. A folder's layer is the first entry that is the folder or a parent of it.
LAYERS = [
    "include",
    "platform/core",
    "editions",
    "platform/data",
    "platform/import",
    "state",
    "platform/hosting",
    "platform/ui",
    "platform/report",
    "about",
    "reports",
    "einvoice",
    "orders",
    "pages",
    "control",
    "library",
    "apps",
    "examples",
    "tests",
    "bench",
]

SPLIT = ("platform", "apps", "editions", "tests", "bench")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def root_dir():
    return os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def skipped(root, rel, name):
    """Folders that hold no sources of the tree: hidden ones, CMake build folders (wherever
    they lie) and, at the top, the build and demo output folders the project ignores."""
    if name.startswith("."):
        return True
    if os.path.exists(os.path.join(root, rel, name, "CMakeCache.txt")):
        return True
    return rel == "." and (name.startswith(("build", "cmake-build")) or name in ("out", "demo"))


def sources(root):
    """The tree's C and C++ files, walked from the folder itself, so a tree without git (an
    unpacked archive) is read as a checkout is."""
    result = []
    for folder, dirs, names in os.walk(root):
        rel = os.path.relpath(folder, root)
        dirs[:] = sorted(d for d in dirs if not skipped(root, rel, d))
        for name in sorted(names):
            if name.endswith((".h", ".cpp", ".hpp", ".c")):
                result.append(os.path.normpath(os.path.join(rel, name)))
    return result


def folder_of(path, top):
    parts = path.split("/")[:-1]
    if not parts:
        return "."
    if top or parts[0] not in SPLIT or len(parts) == 1:
        return parts[0]
    return parts[0] + "/" + parts[1]


def layer_of(folder):
    best = None
    for rank, name in enumerate(LAYERS):
        if folder == name or folder.startswith(name + "/"):
            if best is None or len(name) > len(LAYERS[best]):
                best = rank
    return best


def resolve(root, including, target, known):
    for base in (os.path.dirname(including), "", "include"):
        candidate = os.path.normpath(os.path.join(base, target))
        if candidate in known:
            return candidate
    return None


def graph(root, top):
    files = sources(root)
    known = set(files)
    edges = defaultdict(list)  # (from folder, to folder) -> [(file, line, target)]
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, path, m.group(1), known)
                if target is None:
                    continue
                a, b = folder_of(path, top), folder_of(target, top)
                if a != b:
                    edges[(a, b)].append((path, number, target))
    return edges


def cycles(edges):
    """Strongly connected components with more than one folder (Tarjan)."""
    nodes = sorted({n for e in edges for n in e})
    succ = defaultdict(set)
    for a, b in edges:
        succ[a].add(b)
    index, low, stack, on, result = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(succ[v]):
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
                result.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in nodes:
        if v not in index:
            visit(v)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--top", action="store_true", help="top-level folders only")
    parser.add_argument("--check", action="store_true", help="exit 1 on a cycle or back-reference")
    parser.add_argument("--quiet", action="store_true", help="print only the findings")
    args = parser.parse_args()

    root = root_dir()
    edges = graph(root, args.top)

    if not args.quiet:
        print("# folder include graph (includes per edge)")
        for (a, b), refs in sorted(edges.items()):
            print(f"{a} -> {b}  ({len(refs)})")

    mutual = sorted((a, b) for (a, b) in edges if a < b and (b, a) in edges)
    comps = cycles(edges)
    print("\n# folders including each other")
    for a, b in mutual:
        print(f"{a} <-> {b}")
    print(f"{len(mutual)} pairs")
    print("\n# include cycles (strongly connected folders)")
    for comp in comps:
        print("  ".join(comp))
    print(f"{len(comps)} cycles")

    back = []
    if not args.top:
        for (a, b), refs in sorted(edges.items()):
            la, lb = layer_of(a), layer_of(b)
            if la is not None and lb is not None and lb > la:
                back.extend((a, b, ref) for ref in refs)
        print("\n# includes from a lower layer into a higher one")
        for a, b, (path, number, target) in back:
            print(f"{path}:{number}: {a} includes {target} ({b})")
        print(f"{len(back)} includes")

    if args.check and (mutual or comps or back):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
