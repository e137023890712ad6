#!/usr/bin/env python3
"""What changed between two exports of the same registry key made by
`reg export` (UTF-16 text): one line per key and per value added ("+") or
removed ("-"), sorted, as KEY or KEY\\[NAME]=DATA. The Windows Installer's
own bookkeeping (Classes\\Installer, where it records installed products)
is left out, so that an installation by msiexec and a registration by
regsvr32 can be compared line by line. Usage: reg_changes.py BEFORE AFTER"""
import re
import sys

BOOKKEEPING = re.compile(r"^HKEY_LOCAL_MACHINE\\Software\\Classes\\(Wow6432Node\\)?Installer(\\|$)", re.IGNORECASE)


def entries(path):
    text = open(path, encoding="utf-16").read()
    found = set()
    key = None
    # A value's data may go on over lines that end in a backslash.
    for line in re.sub(r"\\\r?\n\s*", "", text).splitlines():
        if line.startswith("[") and line.endswith("]"):
            key = line[1:-1]
            if not BOOKKEEPING.match(key):
                found.add(key)
        elif key and line and not BOOKKEEPING.match(key):
            name, _, data = line.partition("=")
            found.add(f"{key}\\[{'' if name == '@' else name.strip(chr(34))}]={data}")
    return found


before, after = entries(sys.argv[1]), entries(sys.argv[2])
for line in sorted(after - before):
    print("+", line)
for line in sorted(before - after):
    print("-", line)
