#!/usr/bin/env python3
"""Prints a module's file version from its version resource (the fixed
part, VS_FIXEDFILEINFO), as A.B.C.D. Usage: pe_version.py DLL"""
import struct
import sys

FIXED_FILE_INFO_SIGNATURE = struct.pack("<I", 0xFEEF04BD)

data = open(sys.argv[1], "rb").read()
at = data.find(FIXED_FILE_INFO_SIGNATURE)
if at < 0:
    sys.exit(f"{sys.argv[1]}: no version resource")
most, least = struct.unpack_from("<II", data, at + 8)  # after the signature and the structure's own version
print(f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}")
