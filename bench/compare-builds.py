#!/usr/bin/env python3
"""Counts the output lines in which two builds of korvan-convert differ.

Both programs convert the same random points over Germany (a fixed seed), both directions
(gk2wgs, wgs2gk) and both formats (fixed, csv), reading standard input; the script prints, for
each of the four runs, how many output lines differ and the largest difference in each column.
The goal for the Linux and the Windows build is 0. With --grid the four runs are made again
with the grid method (wgs2gk with --zone auto). With --all, the UTM directions (gk2utm,
utm2gk, wgs2utm, utm2wgs) in both formats, GPX and KML output, and an input in the dialect of
a German spreadsheet (";" and decimal comma) are compared too, by each method.

    bench/compare-builds.py --reference build/release/bin/korvan-convert \\
        --candidate 'wine build/windows/bin/korvan-convert.exe' [--points N]

A program is a command line (split at blanks), so a Windows build runs through wine. Both get
the same parameters with --params, so no GPS.ini beside either program matters. Only the
standard library is used.
"""

import argparse
import os
import random
import shlex
import subprocess
import sys
import tempfile

PARAMS = "591.28,81.35,396.39,9.822,-1.477,0.0736,1.458"


def gk_points(rng, n):
    # Zone 2 to 5 eastings over Germany's northings, heights from below sea level to the Alps.
    for _ in range(n):
        zone = rng.choice((2, 3, 4, 5))
        easting = zone * 1_000_000 + rng.uniform(300_000, 700_000)
        yield "%.3f %.3f %.3f\n" % (easting, rng.uniform(5_230_000, 6_110_000),
                                    rng.uniform(-10, 3000))


def wgs_points(rng, n):
    for _ in range(n):
        yield "%.9f %.9f %.3f\n" % (rng.uniform(47.2, 55.1), rng.uniform(5.8, 15.1),
                                    rng.uniform(-10, 3000))


def utm_points(rng, n):
    # Zone 32 without its number, zone 33 with it, as the files of both zones hold them.
    for _ in range(n):
        if rng.random() < 0.5:
            easting = rng.uniform(280_000, 720_000)
        else:
            easting = 33_000_000 + rng.uniform(280_000, 720_000)
        yield "%.3f %.3f %.3f\n" % (easting, rng.uniform(5_240_000, 6_110_000),
                                    rng.uniform(-10, 3000))


def spreadsheet_points(rng, n):
    yield "Punkt;Rechtswert;Hochwert;Höhe\n"
    for i, line in enumerate(gk_points(rng, n)):
        yield "P%d;%s\n" % (i + 1, ";".join(v.replace(".", ",") for v in line.split()))


def run(command, args, infile, outfile):
    with open(infile, "rb") as src, open(outfile, "wb") as dst:
        result = subprocess.run(shlex.split(command) + args, stdin=src, stdout=dst,
                                stderr=subprocess.PIPE)
    if result.returncode not in (0, 1):
        sys.exit(f"{command} {' '.join(args)} ended with {result.returncode}: "
                 f"{result.stderr.decode(errors='replace')[:500]}")


def fields(line):
    return line.replace(",", " ").split()


def compare(reference, candidate):
    with open(reference, "rb") as a, open(candidate, "rb") as b:
        ref_lines = a.read().split(b"\n")
        cand_lines = b.read().split(b"\n")
    if len(ref_lines) != len(cand_lines):
        return None, len(ref_lines), len(cand_lines), []
    differing = 0
    largest = []
    for x, y in zip(ref_lines, cand_lines):
        if x == y:
            continue
        differing += 1
        fx, fy = fields(x.decode()), fields(y.decode())
        for i, (u, v) in enumerate(zip(fx, fy)):
            try:
                d = abs(float(u) - float(v))
            except ValueError:
                d = float("inf") if u != v else 0.0
            if i >= len(largest):
                largest.append(0.0)
            largest[i] = max(largest[i], d)
    return differing, len(ref_lines), len(cand_lines), largest


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--reference", required=True, help="command of the first program")
    parser.add_argument("--candidate", required=True, help="command of the second program")
    parser.add_argument("--points", type=int, default=200_000)
    parser.add_argument("--seed", type=int, default=20261213)
    parser.add_argument("--keep", help="folder to keep the inputs and outputs in")
    parser.add_argument("--grid", help="also compare the grid method with this grid "
                        "(a name both programs find, e.g. BETA2007.gsb)")
    parser.add_argument("--all", action="store_true",
                        help="also the UTM directions, GPX, KML and a spreadsheet's dialect")
    args = parser.parse_args()

    work = args.keep or tempfile.mkdtemp(prefix="korvan-compare-")
    os.makedirs(work, exist_ok=True)
    rng = random.Random(args.seed)
    files = {"gk": gk_points, "wgs": wgs_points, "utm": utm_points, "sheet": spreadsheet_points}
    paths = {name: os.path.join(work, name + ".txt") for name in files}
    for name, points in files.items():
        with open(paths[name], "w", newline="\n", encoding="utf-8") as f:
            f.writelines(points(rng, args.points))

    methods = [("params", ["--params", PARAMS])]
    if args.grid:
        # Each point in the zone nearest to it, so that the grid covers as many as it can.
        methods.append(("grid", ["--grid", args.grid]))
    total = 0
    directions = ["gk2wgs", "wgs2gk"]
    formats = {d: ["fixed", "csv"] for d in directions}
    if args.all:
        directions += ["gk2utm", "utm2gk", "wgs2utm", "utm2wgs"]
        formats = {d: ["fixed", "csv"] for d in directions}
        formats["gk2wgs"] += ["gpx", "kml", "sheet"]
        formats["utm2wgs"] += ["gpx", "kml"]
    runs = [(m, d, f) for m in methods for d in directions for f in formats[d]]
    for (method, method_options), direction, fmt in runs:
        if method == "grid" and "gk" not in direction:
            continue  # the method only matters where Gauss-Krüger is on one side
        source = "sheet" if fmt == "sheet" else direction.split("2")[0]
        options = [direction] + ([] if fmt == "sheet" else ["--format", fmt]) + method_options
        if method == "grid" and direction.endswith("2gk"):
            options += ["--zone", "auto"]
        ref = os.path.join(work, f"{method}-{direction}-{fmt}.reference")
        cand = os.path.join(work, f"{method}-{direction}-{fmt}.candidate")
        run(args.reference, options, paths[source], ref)
        run(args.candidate, options, paths[source], cand)
        differing, n_ref, n_cand, largest = compare(ref, cand)
        if differing is None:
            print(f"{method} {direction} {fmt}: line counts differ ({n_ref} against {n_cand})")
            total += max(n_ref, n_cand)
            continue
        total += differing
        detail = ", ".join(f"{d:.3g}" for d in largest)
        print(f"{method:6} {direction} {fmt:5}: {differing} of {args.points} lines differ"
              + (f" (largest difference per column: {detail})" if differing else ""))
    print(f"total: {total} differing lines")
    if not args.keep:
        for name in os.listdir(work):
            os.remove(os.path.join(work, name))
        os.rmdir(work)
    return 0 if total == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
