#!/usr/bin/env python3
"""Install, consume and package tests of the build in $MINTOR_BUILD (sources
in $MINTOR_SOURCE): each test class is one CTest test."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = os.environ["MINTOR_BUILD"]
SOURCE = os.environ["MINTOR_SOURCE"]
HERE = os.path.dirname(os.path.abspath(__file__))
# Lines whose results need both the engine and its math library.
LINES = ["1+2*pow(3,4)-sqr(abs(-2))", "sqrt(2)", "a=2;exp(a)"]
RESULTS = "159\n1.414213562373095\n7.38905609893065\n"
# The consumer prints the compiled form's texts of "a*3" over a = 1, 2 after them.
CONSUMER_RESULTS = RESULTS + "3\n6\n"


def check(*command, env=None, cwd=None):
    done = subprocess.run(command, env=env, cwd=cwd, capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        raise AssertionError(f"{command} failed ({done.returncode}):\n{done.stdout}\n{done.stderr}")
    return done.stdout


class TemporaryFolder(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="mintor-install-")
        self.addCleanup(shutil.rmtree, self.folder)

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def install(self):
        prefix = self.path("prefix")
        check("cmake", "--install", BUILD, "--prefix", prefix)
        return prefix


class ConsumeTest(TemporaryFolder):
    def test_outside_program_builds_with_the_cmake_package(self):
        prefix = self.install()
        check("cmake", "-S", os.path.join(HERE, "consumer"), "-B", self.path("consumer"),
              f"-DCMAKE_PREFIX_PATH={prefix}", "-DCMAKE_BUILD_TYPE=Release")
        check("cmake", "--build", self.path("consumer"))
        self.assertEqual(check(self.path("consumer", "consumer"), *LINES), CONSUMER_RESULTS)

    def test_outside_program_builds_with_pkg_config(self):
        prefix = self.install()
        shutil.move(prefix, self.path("moved"))  # the .pc file finds its prefix from where it lies
        env = dict(os.environ, PKG_CONFIG_PATH=self.path("moved", "lib", "pkgconfig"))
        flags = check("pkg-config", "--cflags", "--libs", "mintor", env=env).split()
        program = self.path("consumer-pc")
        check("c++", "-std=c++20", os.path.join(HERE, "consumer", "consumer.cpp"), "-o", program, *flags)
        self.assertEqual(check(program, *LINES), CONSUMER_RESULTS)

    def test_calculator_and_manual_page_are_installed(self):
        prefix = self.install()
        self.assertTrue(os.path.isfile(os.path.join(prefix, "share", "man", "man1", "mintor.1")))
        page = check("man", "-l", "-P", "cat", os.path.join(prefix, "share", "man", "man1", "mintor.1"),
                     env=dict(os.environ, MANWIDTH="80"))
        for section in ["SYNOPSIS", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES"]:
            self.assertIn(section, page)


class ReadmeOnPathTest(TemporaryFolder):
    def test_readme_examples_run_as_typed_with_the_installed_mintor(self):
        prefix = self.install()
        env = dict(os.environ, PATH=os.path.join(prefix, "bin") + os.pathsep + os.environ["PATH"])
        check(sys.executable, os.path.join(SOURCE, "tests", "readme", "readme_examples.py"),
              os.path.join(SOURCE, "README.md"), "mintor", env=env)


class ConfigureWithoutTestsTest(TemporaryFolder):
    def test_calculator_configures_without_test_and_benchmark_libraries(self):
        build = self.path("build")
        check("cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF",
              "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON",
              "-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON")
        targets = check("cmake", "--build", build, "--target", "help")
        self.assertIn("mintor", targets.split())
        self.assertNotIn("engine_tests", targets)
        self.assertNotIn("mintor_bench", targets)


class DebianPackageTest(TemporaryFolder):
    def make_packages(self):
        check("cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", self.folder)
        return {name.split("_")[0]: self.path(name) for name in os.listdir(self.folder) if name.endswith(".deb")}

    def test_calculator_package_holds_mintor_and_runs_when_extracted(self):
        packages = self.make_packages()
        self.assertEqual(sorted(packages), ["mintor", "mintor-dev"])
        files = [line.split()[-1] for line in check("dpkg-deb", "-c", packages["mintor"]).splitlines()]
        self.assertIn("./usr/bin/mintor", files)
        self.assertIn("./usr/share/man/man1/mintor.1", files)
        self.assertFalse([f for f in files if "/include/" in f or f.endswith(".a")])
        self.assertIn("libedit", check("dpkg-deb", "-f", packages["mintor"], "Depends"))
        check("dpkg-deb", "-x", packages["mintor"], self.path("root"))
        self.assertEqual(check(self.path("root", "usr", "bin", "mintor"), *LINES), RESULTS)

    def test_development_package_holds_the_engine(self):
        files = check("dpkg-deb", "-c", self.make_packages()["mintor-dev"])
        for name in ["/include/mintor/evaluator.h", "/libmintor_engine.a", "/libmintor_math.a",
                     "/cmake/Mintor/MintorConfig.cmake", "/pkgconfig/mintor.pc"]:
            self.assertIn(name, files)
        self.assertNotIn("/bin/mintor", files)


if __name__ == "__main__":
    unittest.main()
