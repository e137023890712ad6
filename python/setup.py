"""Builds the extension mintor._mintor from the engine's and the math
library's own sources, linked in statically, with the flags that decide
their digits: C++20, no floating-point contraction anywhere (fused
multiply-adds would change the correctly rounded results), and nothing
beyond x86-64's baseline instructions (SSE2 doubles, no -march)."""
import os
from pathlib import Path

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
# Build trees live under the project's build/, beside the CMake ones.
BUILD = ROOT / "build" / "python"


def sources(folder: Path, leave_out: str = "") -> list:
    """The C++ sources of the folder and its sub-folders, relative to this file, as setuptools wants them;
    leave_out names a sub-folder whose sources are not taken."""
    return sorted(os.path.relpath(path, HERE) for path in folder.rglob("*.cpp")
                  if not (leave_out and (folder / leave_out) in path.parents))


BUILD.mkdir(parents=True, exist_ok=True)

# setuptools compiles one file at a time by default.
ParallelCompile("CMAKE_BUILD_PARALLEL_LEVEL", default=4).install()

# The same optimisation as the CMake Release build, whole-program included,
# so the engine's small steps inline into its loop here as well; threads,
# since a compiled formula splits its rows over them.
FLAGS = ["-O3", "-ffp-contract=off", "-flto=auto", "-pthread"]
extension = Pybind11Extension(
    "mintor._mintor",
    # The math library's vector builds (math/vector) need their own
    # instruction sets; without them the entries over arrays loop over the
    # portable functions, the build that this one always uses.
    sources(HERE / "src") + sources(ROOT / "engine") + sources(ROOT / "math", "vector"),
    include_dirs=[str(ROOT / "engine"), str(ROOT / "math")],
    cxx_std=20,
    extra_compile_args=FLAGS,
    extra_link_args=FLAGS,
)

setup(
    packages=["mintor"],
    package_data={"mintor": ["py.typed", "*.pyi"]},
    ext_modules=[extension],
    options={"build": {"build_base": os.fspath(BUILD)}, "egg_info": {"egg_base": os.fspath(BUILD)}},
)
