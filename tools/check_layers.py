#!/usr/bin/env python3
"""Checks the include graph of src/: the layers point one way and no folders include each other.

Layers, lowest first: platform <- line_model <- diagram <- simulation <- console, with graphs and
constructor beside console (console may include them, they not it). A file includes only its own
layer and the layers below. Widgets stay in ui/ folders (and platform/qt): no other file includes
one of them. Inside simulation the top folder holds the shared state, the port and the step; its
subfolders build on it, the trains on the interlocking and the traffic on the trains, and not the
other way. And no cycle runs between any two folders. Prints every offending include and exits 1
when there is one.
"""
import os
import re
import sys

RANK = {"platform": 0, "line_model": 1, "diagram": 2, "simulation": 3, "console": 4, "graphs": 4, "constructor": 4}
# Folders of one layer that one of them may include.
BESIDE = {("console", "graphs"), ("console", "constructor")}
# Inside a layer: folder -> the folders of that layer it may include besides itself.
INSIDE = {
    "simulation": {"simulation/port"},
    "simulation/port": set(),
    "simulation/interlocking": {"simulation", "simulation/port"},
    "simulation/trains": {"simulation", "simulation/port", "simulation/interlocking"},
    "simulation/duty_officers": {"simulation", "simulation/port", "simulation/interlocking", "simulation/trains"},
    "simulation/traffic": {"simulation", "simulation/port", "simulation/interlocking", "simulation/trains"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def is_ui(path):
    return "/ui/" in "/" + path or path.startswith("platform/qt/")


def folder(path):
    return os.path.dirname(path)


def layer(path):
    return path.split("/", 1)[0]


def problems(src):
    found = []
    edges = {}
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            with open(full, encoding="utf-8") as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                if not os.path.exists(os.path.join(src, target)):
                    continue  # not one of ours
                a, b = layer(rel), layer(target)
                if a not in RANK or b not in RANK:
                    continue
                why = None
                if RANK[b] > RANK[a] or (RANK[b] == RANK[a] and a != b and (a, b) not in BESIDE):
                    why = f"{a} must not include {b}"
                elif is_ui(target) and not is_ui(rel):
                    why = "only ui/ folders use widgets"
                elif a == b:
                    fa, fb = folder(rel), folder(target)
                    if not is_ui(rel):
                        fa_in = fa if fa in INSIDE else None
                        if fa_in is not None and fb != fa and fb not in INSIDE[fa_in]:
                            why = f"{fa} must not include {fb}"
                if why:
                    found.append(f"src/{rel}: #include \"{target}\": {why}")
                if folder(rel) != folder(target):
                    edges.setdefault(folder(rel), set()).add(folder(target))
    found += cycles(edges)
    return found


def cycles(edges):
    """Every pair of folders that reach each other, once."""
    def reach(start):
        seen, todo = set(), [start]
        while todo:
            for n in edges.get(todo.pop(), ()):
                if n not in seen:
                    seen.add(n)
                    todo.append(n)
        return seen
    closure = {f: reach(f) for f in edges}
    out = []
    for a in sorted(closure):
        for b in sorted(closure[a]):
            if a < b and a in closure.get(b, ()):
                out.append(f"folders {a} and {b} include each other")
    return out


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    found = problems(os.path.abspath(src))
    for p in found:
        print(p)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
