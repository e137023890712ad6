"""The README's Python examples run as written, with this package."""
from conftest import ROOT
from readme_python import run


def test_readme_python_examples():
    tries, failures = run(ROOT / "README.md")
    assert tries >= 5 and failures == 0
