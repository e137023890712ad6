#!/usr/bin/env python3
"""The README's Layout against the tree.

Each entry of the Layout is a bullet that begins with a top-level folder
(`name/`). A name in backquotes that ends in "/" is a folder from the root;
one with an extension of the tree's files (`loop.cpp`, `note_log.*`,
`*_test.cpp`) is a file, from the root when it holds a "/" and otherwise
anywhere under its entry's folder. The check fails when a top-level folder,
or a folder of one of DESCRIBED, is not named, and when a named folder or
file does not exist. Folders starting with "." and the build trees are not
the project's layout, nor what tools leave (__pycache__, node_modules). Usage: layout_check.py README SOURCE_DIR"""
import re
import sys
from pathlib import Path

# The top-level folders whose own folders the Layout names too.
DESCRIBED = ["engine", "math", "cli", "server", "python", "web", "tests", "bench"]
LEFT_OUT = {"build", "out"}
# What tools leave beside the sources, at any depth.
SCRATCH = {"__pycache__", "node_modules"}


def layout_entries(readme):
    """Each bullet of the Layout section: (its folder, the names in backquotes)."""
    text = readme.split("\n## Layout\n", 1)[1].split("\n## ", 1)[0]
    entries = []
    for bullet in re.split(r"\n- ", "\n" + text)[1:]:
        names = re.findall(r"`([^`]+)`", bullet)
        entries.append((names[0] if names else "", names))
    return entries


def folders(root, path):
    return sorted(p.name for p in path.iterdir() if p.is_dir() and not p.name.startswith(".")
                  and p.name not in SCRATCH and not p.name.endswith(".egg-info")
                  and not (path == root and p.name in LEFT_OUT))


def main(readme_path, root):
    root = Path(root)
    faults = []
    entries = layout_entries(Path(readme_path).read_text(encoding="utf-8"))
    if not entries:
        faults.append("the README has no Layout entries")
    # The extensions of the project's files: a name with another (a built
    # module, say) is not a file of the tree.
    tree = [p for top in folders(root, root) for p in (root / top).rglob("*")]
    extensions = {p.suffix for p in tree if p.is_file() and p.suffix}
    named = set()
    for folder, names in entries:
        if not re.fullmatch(r"[\w.-]+/", folder):
            faults.append(f"the entry beginning {folder!r} does not begin with a top-level folder")
            continue
        for name in names:
            if name.endswith("/"):
                named.add(name.rstrip("/"))
                if not (root / name).is_dir():
                    faults.append(f"{name} is named in the Layout and does not exist")
            elif re.fullmatch(r"[\w*./-]+", name) and Path(name).suffix in extensions | {".*"}:
                found = list(root.glob(name)) if "/" in name else list((root / folder).rglob(name))
                if not found:
                    where = "" if "/" in name else f" under {folder}"
                    faults.append(f"{name} is named in the Layout and does not exist{where}")
    tops = [folder.rstrip("/") for folder, _ in entries]
    for top in folders(root, root):
        if top not in tops:
            faults.append(f"{top}/ is not in the Layout")
        if top in DESCRIBED:
            faults += [f"{top}/{sub}/ is not in the Layout" for sub in folders(root, root / top)
                       if f"{top}/{sub}" not in named]
    for fault in faults:
        print("FAIL", fault)
    print(f"{len(entries)} Layout entries checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
