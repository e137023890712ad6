#!/usr/bin/env python3
"""Runs test classes of a unittest script, one CTest test each, as
tests/common/python_test_classes.cmake registers them.

  test_classes.py SCRIPT CLASS...      runs those classes of SCRIPT
  test_classes.py --check SCRIPT CLASS...
                                       passes only when CLASS... are exactly
                                       the script's classes that hold tests

A name that is not a test class with tests of its own fails, so a test
that names nothing cannot pass; and --check fails for a class the list
left out, so no class of the script is missed."""
import importlib.util
import inspect
import os
import sys
import unittest


def load(path):
    sys.path.insert(0, os.path.dirname(os.path.abspath(path)))  # the script's own helpers
    source = importlib.util.spec_from_file_location("tested_script", path)
    module = importlib.util.module_from_spec(source)
    sys.modules[source.name] = module  # pickling and pexpect look classes up by module
    source.loader.exec_module(module)
    return module


def classes_with_tests(module):
    """The TestCase classes defined in the module that have test methods."""
    loader = unittest.TestLoader()
    return {name for name, value in vars(module).items()
            if inspect.isclass(value) and issubclass(value, unittest.TestCase)
            and value.__module__ == module.__name__ and loader.getTestCaseNames(value)}


def check(path, listed):
    found = classes_with_tests(load(path))
    missed, unknown = sorted(found - set(listed)), sorted(set(listed) - found)
    for name in missed:
        print(f"{path}: class {name} holds tests but is not registered (its name must match 'class NameTest(')")
    for name in unknown:
        print(f"{path}: {name} is registered but is no class with tests")
    if not listed:
        print(f"{path}: no class registered")
    return 0 if listed and not missed and not unknown else 1


def run(path, names):
    module = load(path)
    found = classes_with_tests(module)
    unknown = [name for name in names if name not in found]
    if not names or unknown:
        print(f"{path}: not a class with tests: {' '.join(unknown) or '(none given)'}")
        return 2
    loader = unittest.TestLoader()
    suite = unittest.TestSuite(loader.loadTestsFromTestCase(getattr(module, name)) for name in names)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


def main(argv):
    if len(argv) >= 2 and argv[0] == "--check":
        return check(argv[1], argv[2:])
    if len(argv) >= 1:
        return run(argv[0], argv[1:])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
