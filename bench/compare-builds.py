#!/usr/bin/env python3
"""Counts the output lines in which two builds of korvan-convert differ.

Both programs convert the same random points over Germany (a fixed seed), both directions
(gk2wgs, wgs2gk) and both formats (fixed, csv), reading standard input; the script prints, for
each of the four runs, how many output lines differ and the largest difference in each column.
The goal for the Linux and the Windows build is 0. With --grid the four runs are made again
with the grid method (wgs2gk with --zone auto).

    bench/compare-builds.py --reference build/release/bin/korvan-convert \\
        --candidate 'wine build/windows/bin/korvan-convert.exe' [--points N]

A program is a command line (split at blanks), so a Windows build runs through wine. Both get
the same parameters with --params, so no GPS.ini beside either program matters. Only the
standard library is used.

With --systems the runs are those of --from and --to through the grids: DHDN zone 3 (half of the
points in Hessen) to UTM with each method (beta2007, official, helmert), to ETRS89 and back with
normal heights (--heights dhhn2016), and 42/83 zone 4 to UTM zone 33, each in csv and fixed;
both programs find the grids beside them.

With --all the runs cover every command (gk2wgs, wgs2gk, gk2utm, utm2gk, wgs2utm, utm2wgs) and
every output format: fixed, csv, the input's own dialect (a semicolon list with decimal commas
for the Gauss-Krüger commands) and, towards WGS84, gpx and kml.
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
    # Zone 32 eastings without the zone in front, as the UTM commands read them by default.
    for _ in range(n):
        yield "%.3f %.3f %.3f\n" % (rng.uniform(280_000, 900_000), rng.uniform(5_230_000, 6_110_000),
                                    rng.uniform(-10, 3000))


def gk3_points(rng, n):
    # Zone 3: half in Hessen (the area of HeTA2010), half over Germany and beyond the grids.
    for _ in range(n):
        if rng.random() < 0.5:
            east, north = rng.uniform(3_420_000, 3_570_000), rng.uniform(5_470_000, 5_725_000)
        else:
            east, north = rng.uniform(3_200_000, 3_800_000), rng.uniform(5_200_000, 6_150_000)
        yield "%.3f %.3f %.3f\n" % (east, north, rng.uniform(-10, 1500))


def etrs_points(rng, n):
    # Half in Hessen, half over Germany and beyond.
    for _ in range(n):
        if rng.random() < 0.5:
            lat, lon = rng.uniform(49.4, 51.6), rng.uniform(7.8, 10.2)
        else:
            lat, lon = rng.uniform(46.8, 55.5), rng.uniform(5.0, 15.5)
        yield "%.9f %.9f %.3f\n" % (lat, lon, rng.uniform(-10, 1500))


def gk4_points(rng, n):
    for _ in range(n):
        yield "%.3f %.3f %.3f\n" % (rng.uniform(4_250_000, 4_850_000),
                                    rng.uniform(5_550_000, 6_100_000), rng.uniform(-10, 1500))


SYSTEM_RUNS = [
    ("gk3", ["--from", "dhdn-gk3", "--to", "utm32", "--method", "beta2007"]),
    ("gk3", ["--from", "dhdn-gk3", "--to", "utm32", "--method", "official"]),
    ("gk3", ["--from", "dhdn-gk3", "--to", "utm32", "--method", "helmert"]),
    ("gk3", ["--from", "dhdn-gk3", "--to", "etrs89", "--method", "official", "--heights",
             "dhhn2016"]),
    ("gk3", ["--from", "dhdn-gk3", "--to", "etrs89", "--method", "beta2007", "--heights",
             "dhhn2016"]),
    ("etrs", ["--from", "etrs89", "--to", "dhdn-gk3", "--method", "official", "--heights",
              "dhhn2016"]),
    ("gk4", ["--from", "s4283-gk4", "--to", "utm33", "--method", "official"]),
]


def gk_list(rng, n):
    # A spreadsheet's list: a header, names, semicolons and decimal commas.
    yield "Punkt;Rechtswert;Hochwert;Höhe\r\n"
    for i, line in enumerate(gk_points(rng, n)):
        yield "P%d;%s\r\n" % (i + 1, ";".join(line.split()).replace(".", ","))


def run(command, args, infile, outfile):
    with open(infile, "rb") as src, open(outfile, "wb") as dst:
        result = subprocess.run(shlex.split(command) + args, stdin=src, stdout=dst,
                                stderr=subprocess.PIPE)
    if result.returncode not in (0, 1):
        sys.exit(f"{command} {' '.join(args)} ended with {result.returncode}: "
                 f"{result.stderr.decode(errors='replace')[:500]}")
    return result.returncode, result.stderr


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


def compare_systems(args, rng, work):
    inputs = {}
    for name, points in (("gk3", gk3_points), ("etrs", etrs_points), ("gk4", gk4_points)):
        inputs[name] = os.path.join(work, f"{name}.txt")
        with open(inputs[name], "w", newline="\n") as f:
            f.writelines(points(rng, args.points))
    total = 0
    for number, (source, options) in enumerate(SYSTEM_RUNS):
        for fmt in ("csv", "fixed"):
            label = " ".join(options[1::2][:3] + options[7:]) + f" {fmt}"
            ref = os.path.join(work, f"systems-{number}-{fmt}.reference")
            cand = os.path.join(work, f"systems-{number}-{fmt}.candidate")
            run_options = options + ["--format", fmt]
            ref_end = run(args.reference, run_options, inputs[source], ref)
            cand_end = run(args.candidate, run_options, inputs[source], cand)
            if ref_end != cand_end:
                print(f"{label}: messages or exit status differ")
                total += 1
            differing, n_ref, n_cand, largest = compare(ref, cand)
            if differing is None:
                print(f"{label}: line counts differ ({n_ref} against {n_cand})")
                total += max(n_ref, n_cand)
                continue
            total += differing
            print(f"{label}: {differing} of {n_ref} lines differ")
    if not args.keep:
        for name in os.listdir(work):
            os.remove(os.path.join(work, name))
        os.rmdir(work)
    return total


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
                        help="every command and every output format")
    parser.add_argument("--only", help="with --all: only this command")
    parser.add_argument("--systems", action="store_true",
                        help="the runs of --from and --to through the grids instead")
    args = parser.parse_args()

    work = args.keep or tempfile.mkdtemp(prefix="korvan-compare-")
    os.makedirs(work, exist_ok=True)
    rng = random.Random(args.seed)
    inputs = {"gk2wgs": os.path.join(work, "gk.txt"), "wgs2gk": os.path.join(work, "wgs.txt")}
    with open(inputs["gk2wgs"], "w", newline="\n") as f:
        f.writelines(gk_points(rng, args.points))
    with open(inputs["wgs2gk"], "w", newline="\n") as f:
        f.writelines(wgs_points(rng, args.points))

    if args.all:
        inputs["utm"] = os.path.join(work, "utm.txt")
        inputs["gklist"] = os.path.join(work, "gk-liste.csv")
        with open(inputs["utm"], "w", newline="\n") as f:
            f.writelines(utm_points(rng, args.points))
        with open(inputs["gklist"], "w", newline="", encoding="cp1252") as f:
            f.writelines(gk_list(rng, args.points))

    if args.systems:
        total = compare_systems(args, rng, work)
        print(f"total: {total} differing lines")
        return 0 if total == 0 else 1

    methods = [("params", ["--params", PARAMS])]
    if args.grid:
        # Each point in the zone nearest to it, so that the grid covers as many as it can.
        methods.append(("grid", ["--grid", args.grid]))
    total = 0
    runs = [(m, d, f) for m in methods for d in ("gk2wgs", "wgs2gk") for f in ("fixed", "csv")]
    source = {"gk2wgs": "gk2wgs", "wgs2gk": "wgs2gk"}
    if args.all:
        commands = ("gk2wgs", "wgs2gk", "gk2utm", "utm2gk", "wgs2utm", "utm2wgs")
        source = {"gk2wgs": "gk2wgs", "gk2utm": "gk2wgs", "wgs2gk": "wgs2gk",
                  "wgs2utm": "wgs2gk", "utm2gk": "utm", "utm2wgs": "utm"}
        runs = []
        for m in methods:
            for d in commands:
                if args.only and d != args.only:
                    continue
                formats = ["fixed", "csv", "input"]
                if d.endswith("2wgs"):
                    formats += ["gpx", "kml"]
                runs += [(m, d, f) for f in formats]
    for (method, method_options), direction, fmt in runs:
        options = [direction] + (["--format", fmt] if fmt != "input" else []) + method_options
        if method == "grid" and direction == "wgs2gk":
            options += ["--zone", "auto"]
        infile = inputs[source[direction]]
        if fmt == "input" and direction.startswith("gk"):
            infile = inputs["gklist"]
        ref = os.path.join(work, f"{method}-{direction}-{fmt}.reference")
        cand = os.path.join(work, f"{method}-{direction}-{fmt}.candidate")
        ref_end = run(args.reference, options, infile, ref)
        cand_end = run(args.candidate, options, infile, cand)
        if ref_end != cand_end:
            # The messages and the exit status count as one more differing line.
            print(f"{method} {direction} {fmt}: messages or exit status differ")
            total += 1
        differing, n_ref, n_cand, largest = compare(ref, cand)
        if differing is None:
            print(f"{method} {direction} {fmt}: line counts differ ({n_ref} against {n_cand})")
            total += max(n_ref, n_cand)
            continue
        total += differing
        detail = ", ".join(f"{d:.3g}" for d in largest)
        print(f"{method:6} {direction:7} {fmt:5}: {differing} of {n_ref} lines differ"
              + (f" (largest difference per column: {detail})" if differing else ""))
    print(f"total: {total} differing lines")
    if not args.keep:
        for name in os.listdir(work):
            os.remove(os.path.join(work, name))
        os.rmdir(work)
    return 0 if total == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
