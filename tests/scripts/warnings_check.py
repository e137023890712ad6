#!/usr/bin/env python3
"""Every build of the test command fails on a compiler warning: each
configure preset that can be chosen sets MINTOR_WARNINGS_AS_ERRORS to ON,
itself or through the presets it inherits, and the stages that build
without CMake (the Python extension, the WebAssembly module) turn it on.
Usage: warnings_check.py SOURCE_DIR"""
import json
import re
import sys
from pathlib import Path

SWITCH = "MINTOR_WARNINGS_AS_ERRORS"
# The stages whose compiler runs outside CMake, and read the switch from
# the environment.
STAGE_SCRIPTS = ["scripts/python-tests.sh", "scripts/web-tests.sh"]


def switch_of(preset, presets):
    """The switch's value for a preset: its own, or the first one its
    inherited presets give, in the order they are listed (CMake's rule)."""
    own = preset.get("cacheVariables", {}).get(SWITCH)
    if own is not None:
        return own["value"] if isinstance(own, dict) else own
    inherits = preset.get("inherits", [])
    for parent in [inherits] if isinstance(inherits, str) else inherits:
        value = switch_of(presets[parent], presets)
        if value is not None:
            return value
    return None


def main(root):
    root = Path(root)
    faults = []
    listed = json.loads((root / "CMakePresets.json").read_text(encoding="utf-8"))["configurePresets"]
    presets = {preset["name"]: preset for preset in listed}
    visible = [preset for preset in listed if not preset.get("hidden")]
    for preset in visible:
        value = switch_of(preset, presets)
        if str(value).upper() not in ("ON", "TRUE", "1"):
            faults.append(f"configure preset {preset['name']}: {SWITCH} is {value}, not ON")
    for script in STAGE_SCRIPTS:
        text = (root / script).read_text(encoding="utf-8")
        if not re.search(rf"^export {SWITCH}=\$\{{{SWITCH}:-ON\}}$", text, re.MULTILINE):
            faults.append(f"{script}: does not export {SWITCH}=${{{SWITCH}:-ON}}")
    for fault in faults:
        print("FAIL", fault)
    print(f"{len(visible)} presets and {len(STAGE_SCRIPTS)} stage scripts checked, {len(faults)} faults")
    return 1 if faults or not visible else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
