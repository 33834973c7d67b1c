#!/usr/bin/env python3
"""Writes engine/core/base/UnicodeTables.cpp: the lower-case and case-fold tables
of cString, for the characters of Unicode 9.0 and earlier.

Reads the Unicode Character Database of Debian's unicode-data package
(apt-get install unicode-data). The build does not run this tool; run it by
hand when the tables must change and commit its output:

    python3 tools/unicode_tables/make_unicode_tables.py [--ucd DIR] [--out FILE]
"""

import argparse
import os
import sys

REPERTOIRE = (9, 0)

# Code-point ranges of the two tables (first, last), inclusive.
LOWER_RANGES = [
    (0x41, 0x24E), (0x370, 0x556), (0x10A0, 0x10CD), (0x13A0, 0x13F5),
    (0x1E00, 0x1FFC), (0x2126, 0x2183), (0x24B6, 0x24CF), (0x2C00, 0x2CF2),
    (0xA640, 0xA7B6), (0xFF21, 0xFF3A), (0x10400, 0x104D3), (0x10C80, 0x10CB2),
    (0x118A0, 0x118BF), (0x1E900, 0x1E921),
]
FOLD_RANGES = [
    (0x41, 0x24E), (0x345, 0x587), (0x10A0, 0x10CD), (0x13F8, 0x13FD),
    (0x1C80, 0x1C88), (0x1E00, 0x1FFC), (0x2126, 0x2183), (0x24B6, 0x24CF),
    (0x2C00, 0x2CF2), (0xA640, 0xA7B6), (0xAB70, 0xABBF), (0xFB00, 0xFB17),
    (0xFF21, 0xFF3A), (0x10400, 0x104D3), (0x10C80, 0x10CB2), (0x118A0, 0x118BF),
    (0x1E900, 0x1E921),
]


def read_ages(path):
    """Code point -> (major, minor) of the version that assigned it."""
    ages = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            cps, age = [x.strip() for x in line.split(";")]
            major, minor = (int(x) for x in age.split("."))
            if ".." in cps:
                first, last = (int(x, 16) for x in cps.split(".."))
            else:
                first = last = int(cps, 16)
            for cp in range(first, last + 1):
                ages[cp] = (major, minor)
    return ages


def in_repertoire(ages, cp):
    return cp in ages and ages[cp] <= REPERTOIRE


def read_lower(path, ages):
    """Simple lower-case mappings of the repertoire."""
    lower = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            cp = int(fields[0], 16)
            if fields[13] and in_repertoire(ages, cp):
                lower[cp] = int(fields[13], 16)
    return lower


def read_folds(path, ages):
    """Full case foldings (statuses C and F) of the repertoire."""
    folds = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            code, status, mapping = [x.strip() for x in line.split(";")[:3]]
            cp = int(code, 16)
            if status in ("C", "F") and in_repertoire(ages, cp):
                folds[cp] = [int(x, 16) for x in mapping.split()]
    return folds


def pack_fold(cps):
    """Top bits 00: one code point in 30 bits; 01: two of 15 bits, low half
    first; 10: three of 10 bits, lowest first."""
    if len(cps) == 1:
        assert cps[0] < (1 << 30)
        return cps[0]
    if len(cps) == 2:
        assert all(c < (1 << 15) for c in cps), cps
        return (1 << 30) | (cps[1] << 15) | cps[0]
    if len(cps) == 3:
        assert all(c < (1 << 10) for c in cps), cps
        return (2 << 30) | (cps[2] << 20) | (cps[1] << 10) | cps[0]
    raise ValueError(cps)


def check_covered(name, mapping, ranges, low_limit):
    """Every mapped character at or above low_limit must lie in a range."""
    missing = [cp for cp in mapping if cp >= low_limit
               and not any(a <= cp <= b for a, b in ranges)]
    if missing:
        sys.exit("%s: mapped characters outside the ranges: %s"
                 % (name, " ".join("U+%04X" % c for c in sorted(missing))))


def emit_table(out, name, ranges, value_of):
    for first, last in ranges:
        values = [value_of(cp) for cp in range(first, last + 1)]
        out.append("const uint32_t %s_%04X[%d] = {" % (name, first, len(values)))
        for i in range(0, len(values), 8):
            out.append("    " + ", ".join("0x%08X" % v for v in values[i:i + 8]) + ",")
        out.append("};")
        out.append("")
    return ["    {0x%04X, 0x%04X, %s_%04X}," % (a, b, name, a) for a, b in ranges]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ucd", default="/usr/share/unicode")
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "engine", "core", "base", "UnicodeTables.cpp"))
    args = parser.parse_args()

    ages = read_ages(os.path.join(args.ucd, "DerivedAge.txt"))
    lower = read_lower(os.path.join(args.ucd, "UnicodeData.txt"), ages)
    folds = read_folds(os.path.join(args.ucd, "CaseFolding.txt"), ages)
    # Below 128 both tables give way to the ASCII rule.
    check_covered("lower", lower, LOWER_RANGES, 0x80)
    check_covered("fold", folds, FOLD_RANGES, 0x80)

    out = [
        "// Generated by tools/unicode_tables/make_unicode_tables.py from the Unicode",
        "// Character Database; do not edit. Characters of Unicode %d.%d and earlier." % REPERTOIRE,
        "// clang-format off",
        '#include "core/base/UnicodeTables.h"',
        "",
        "namespace {",
        "",
    ]
    lower_rows = emit_table(out, "kLower", LOWER_RANGES, lambda cp: lower.get(cp, 0))
    fold_rows = emit_table(out, "kFold", FOLD_RANGES,
                           lambda cp: pack_fold(folds[cp]) if cp in folds else 0)
    out.append("}  // namespace")
    out.append("")
    out.append("const UnicodeRange kUnicodeLowerRanges[kUnicodeLowerRangeCount] = {")
    out.extend(lower_rows)
    out.append("};")
    out.append("")
    out.append("const UnicodeRange kUnicodeFoldRanges[kUnicodeFoldRangeCount] = {")
    out.extend(fold_rows)
    out.append("};")

    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
