#!/usr/bin/env python3
"""The include check on small trees: each fault it must find, and a sound tree it must pass."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "check_layers.py")


def tree(files):
    root = tempfile.mkdtemp(prefix="vorn_layers_")
    for path, includes in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write("".join(f'#include "{i}"\n' for i in includes))
    return root


def run(files):
    r = subprocess.run([sys.executable, CHECK, tree(files)], capture_output=True, text=True)
    return r.returncode, r.stdout


SOUND = {
    "platform/errors.h": [],
    "line_model/model.h": ["platform/errors.h"],
    "diagram/diagram.h": ["line_model/model.h"],
    "diagram/ui/view.h": ["diagram/diagram.h"],
    "simulation/world.h": ["diagram/diagram.h", "simulation/port/graph_port.h"],
    "simulation/port/graph_port.h": [],
    "simulation/interlocking/routes.cpp": ["simulation/world.h"],
    "simulation/trains/movement.cpp": ["simulation/world.h", "simulation/interlocking/routes.cpp"],
    "console/keys.cpp": ["simulation/world.h", "graphs/sheet.h"],
    "console/ui/main_window.cpp": ["console/keys.cpp", "diagram/ui/view.h"],
    "graphs/sheet.h": ["simulation/world.h"],
}

FAULTS = [
    ("an include up a layer", {"line_model/model.h": ["simulation/world.h"]}, "line_model must not include simulation"),
    ("the diagram reading the simulation", {"diagram/diagram.h": ["simulation/world.h"]},
     "diagram must not include simulation"),
    ("a sibling of the console including it", {"graphs/sheet.h": ["console/keys.cpp"]},
     "graphs must not include console"),
    ("a widget outside ui/", {"diagram/diagram.h": ["diagram/ui/view.h"]}, "only ui/ folders use widgets"),
    ("the interlocking on the trains", {"simulation/interlocking/routes.cpp": ["simulation/trains/movement.cpp"]},
     "simulation/interlocking must not include simulation/trains"),
    ("the step's folder on its subfolders", {"simulation/world.h": ["simulation/trains/movement.cpp"]},
     "simulation must not include simulation/trains"),
    ("two ui folders in a cycle", {"diagram/ui/view.h": ["console/ui/main_window.cpp"]},
     "diagram must not include console"),
]


def main():
    failures = 0
    code, out = run(SOUND)
    if code != 0:
        print("the sound tree was refused:\n" + out)
        failures += 1
    for what, change, expected in FAULTS:
        files = dict(SOUND)
        for k, v in change.items():
            files[k] = files.get(k, []) + v
        code, out = run(files)
        if code != 1 or expected not in out:
            print(f"{what}: not found (exit {code}):\n{out}")
            failures += 1
    # A cycle between two folders of one layer that the other rules let through.
    code, out = run({"console/a/x.h": ["console/b/y.h"], "console/b/y.h": ["console/a/x.h"]})
    if code != 1 or "folders console/a and console/b include each other" not in out:
        print(f"a cycle of two folders: not found (exit {code}):\n{out}")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
