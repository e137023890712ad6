"""Builds the extension mintor._mintor from the engine's and the math
library's own sources, linked in statically, with the flags that decide
their digits: C++20, no floating-point contraction anywhere (fused
multiply-adds would change the correctly rounded results), and nothing
beyond x86-64's baseline instructions (SSE2 doubles, no -march) but in the
math library's FMA and vector builds, which are chosen at start-up where
the processor has them and give the same bits."""
import os
import platform
import sysconfig
from pathlib import Path

import pybind11
from pybind11.setup_helpers import ParallelCompile, Pybind11Extension, build_ext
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

# On x86-64, the math library's other builds, as math/CMakeLists.txt makes
# them: its fast paths once more for processors with a fused multiply-add,
# and its vector builds for AVX2 and AVX-512F; each is chosen at start-up
# where the processor has it, and all give the same bits.
X86_64 = platform.machine() in ("x86_64", "AMD64", "amd64")
MATH = ROOT / "math"
FAST_PATHS = ["exp_log/exp.cpp", "exp_log/log.cpp", "pow/pow.cpp", "trig/trig.cpp",
              "inverse_trig/inverse_trig.cpp", "reduction/reduce_pi_over_two.cpp"]
OTHER_BUILDS = [
    ("fma", [MATH / source for source in FAST_PATHS], ["-mfma"], [("CRMATH_FMA_PATH", "1")]),
    ("avx2", [MATH / "vector/vector_build.cpp"], ["-mavx2", "-mfma", "-fno-exceptions"],
     [("CRMATH_FMA_PATH", "1"), ("CRMATH_WITH_FMA_PATH", "1"), ("CRMATH_VECTOR_PATH", "avx2_path")]),
    ("avx512", [MATH / "vector/vector_build.cpp"], ["-mavx512f", "-mfma", "-fno-exceptions"],
     [("CRMATH_FMA_PATH", "1"), ("CRMATH_WITH_FMA_PATH", "1"), ("CRMATH_VECTOR_PATH", "avx512_path")]),
]
# The compiled form's loops, with the flags engine/CMakeLists.txt gives them
# so that they are vector code (no value changes), on every processor.
REPLAY_KERNELS = ROOT / "engine" / "replay_kernels.cpp"
ENGINE_BUILDS = [("replay", [REPLAY_KERNELS], ["-fno-math-errno", "-fno-trapping-math"], [])]


class BuildWithMathBuilds(build_ext):
    """Compiles the sources that need flags of their own (the math library's other builds, the
    compiled form's loops) and links them in."""

    def build_extension(self, ext):
        for name, sources_of_build, flags, macros in ENGINE_BUILDS + (OTHER_BUILDS if X86_64 else []):
            objects = self.compiler.compile(
                [str(source) for source in sources_of_build],
                output_dir=os.fspath(BUILD / "builds" / name),
                macros=macros,
                include_dirs=ext.include_dirs,
                extra_postargs=["-std=c++20", "-fPIC"] + FLAGS + WARNINGS + flags,
            )
            ext.extra_objects.extend(objects)
        super().build_extension(ext)


# The same optimisation as the CMake Release build, whole-program included,
# so the engine's small steps inline into its loop here as well; threads,
# since a compiled formula splits its rows over them.
FLAGS = ["-O3", "-ffp-contract=off", "-flto=auto", "-pthread"]
# The CMake build's warnings, a switch that misses an enum's value always an
# error; with MINTOR_WARNINGS_AS_ERRORS=ON (the test command's Python stage
# sets it) every warning is one, at the link too. As in the CMake build the
# link is not given the warnings themselves: there g++ 12 takes the undefined
# vectors of its own AVX-512 header for uninitialised ones (its bug 105593).
# Python's and pybind11's headers are system headers, whose warnings are not
# this project's (a folder given with -isystem as well as -I is a system one).
ERRORS = ["-Werror"] if os.environ.get("MINTOR_WARNINGS_AS_ERRORS", "OFF").upper() in ("ON", "1", "TRUE", "YES") else []
WARNINGS = ["-Wall", "-Wextra", "-Wpedantic", "-Wshadow", "-Wconversion", "-Werror=switch"] + ERRORS + [
    flag for folder in (pybind11.get_include(), sysconfig.get_paths()["include"]) for flag in ("-isystem", folder)]
extension = Pybind11Extension(
    "mintor._mintor",
    # The math library's vector builds (math/vector) need their own
    # instruction sets: BuildWithMathBuilds compiles them.
    sources(HERE / "src") + [source for source in sources(ROOT / "engine") if not source.endswith("replay_kernels.cpp")]
    + sources(ROOT / "math", "vector"),
    include_dirs=[str(ROOT / "engine"), str(ROOT / "math")],
    define_macros=[("CRMATH_WITH_FMA_PATH", "1"), ("CRMATH_WITH_VECTOR_PATHS", "1")] if X86_64 else [],
    cxx_std=20,
    extra_compile_args=FLAGS + WARNINGS,
    extra_link_args=FLAGS + ERRORS,
)

setup(
    packages=["mintor"],
    package_data={"mintor": ["py.typed", "*.pyi"]},
    ext_modules=[extension],
    cmdclass={"build_ext": BuildWithMathBuilds},
    options={"build": {"build_base": os.fspath(BUILD)}, "egg_info": {"egg_base": os.fspath(BUILD)}},
)
