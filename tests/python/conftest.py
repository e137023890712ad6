"""Shared pieces of the Python package's tests: the repository's paths and
the one reader of the line tables."""
import os
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CASES_DIR = ROOT / "tests" / "engine" / "cases"
HOSTILE_DIR = ROOT / "tests" / "hostile"

sys.path.insert(0, os.fspath(ROOT / "tests" / "common"))
sys.path.insert(0, os.fspath(ROOT / "tests" / "readme"))
