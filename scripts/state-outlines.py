#!/usr/bin/env python3
"""Writes core/StateOutlines.cpp from a text file of the states' outlines.

Each line of the input is "CODE RING LATITUDE LONGITUDE [hole]"; lines starting with "#" are
comments and are carried into the C++ file's head, where they name the data's source.
"""
import sys

STATES = "BW BY BE BB HB HH HE MV NI NW RP SL SN ST SH TH".split()


def main(source, target):
    comments, corners = [], []
    with open(source, encoding="utf-8") as lines:
        for line in lines:
            line = line.strip()
            if not line:
                continue
            if line.startswith("#"):
                comments.append(line.lstrip("#").strip())
                continue
            fields = line.split()
            code, ring, lat, lon = fields[0], int(fields[1]), fields[2], fields[3]
            if code not in STATES:
                sys.exit(f"unknown state {code}")
            float(lat), float(lon)
            hole = len(fields) > 4 and fields[4] == "hole"
            corners.append((STATES.index(code), code, ring, hole, lat, lon))
    # State by state, ring by ring, each ring's corners in their order.
    corners.sort(key=lambda c: (c[0], c[2]))
    with open(target, "w", encoding="utf-8") as out:
        out.write("// The states' outlines, written by scripts/state-outlines.py; do not edit.\n")
        for comment in comments:
            out.write(f"// {comment}\n" if comment else "//\n")
        out.write('\n#include "StateOutlines.hpp"\n\n#include <array>\n\n')
        out.write("namespace Core::detail {\n\nnamespace {\n\n// clang-format off\n")
        out.write(f"constexpr std::array<OutlineCorner, {len(corners)}> kCorners{{{{\n")
        for _, code, ring, hole, lat, lon in corners:
            out.write(f"    {{State::{code}, {ring}, {'true' if hole else 'false'}, {lat}, {lon}}},\n")
        out.write("}};\n// clang-format on\n\n}  // namespace\n\n")
        out.write("std::span<const OutlineCorner> StateOutlines() {\n    return kCorners;\n}\n\n")
        out.write("}  // namespace Core::detail\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
