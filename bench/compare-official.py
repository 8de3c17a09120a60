#!/usr/bin/env python3
"""Compares korvan-convert's official method with PROJ's cct where the grids are tiled GeoTIFFs.

Three runs, each through both programs on the same points:

- hessen: DHDN Gauss-Krüger zone 3 (random points in the rectangle easting 3,420,000 to
  3,570,000 m, northing 5,470,000 to 5,725,000 m: within the area of
  Hessen's grid) to ETRS89/UTM zone 32, korvan-convert
  `--from dhdn-gk3 --to utm32 --method official` against cct with the pipeline

      +proj=pipeline +step +inv +proj=tmerc +algo=poder_engsager +lat_0=0 +lon_0=9 +k=1
          +x_0=3500000 +y_0=0 +ellps=bessel
          +step +proj=hgridshift +grids=<grids>/de_hvbg_hessen_HeTA2010.tif
          +step +proj=utm +zone=32 +ellps=GRS80

  once with the points in random order (the worst case for a grid read tile by tile) and once
  sorted by northing and easting (as surveys often are). Every point lies in the area that
  korvan-convert takes HeTA2010 for.
- heights: points all over Germany in zone 3 to ETRS89 with normal heights,
  `--from dhdn-gk3 --to etrs89 --method official --heights dhhn2016`, against cct with inv
  tmerc | hgridshift de_adv_BETA2007.tif | vgridshift de_bkg_gcg2016.tif +multiplier=1 (the
  points taken through BeTA2007 are compared).
- s4283: 42/83 Gauss-Krüger zone 4 to UTM zone 33 (`--from s4283-gk4 --to utm33 --method
  official`, the EPSG Helmert), against cct with inv tmerc (krass) | cart | helmert | inv cart
  | utm.

It prints the agreement (goal: within 1 mm, 1e-8° for angles), the time end to end (read,
convert, write a file) and the peak memory (/usr/bin/time -v) of each, best of the runs.

    bench/compare-official.py [--points N] [--runs R] [--program PATH] [--workdir DIR]
        [--only hessen|heights|s4283]

Installs Debian's proj-bin (cct) and time when missing; builds korvan-convert when no program
is given and none is found. Standard library only.
"""

import math
import os
import random
import sys

from projbench import (ROOT, arguments, best_of, ensure_tools, load_average, points_in_germany,
                       print_goals, print_throughput, rough_transverse_mercator, run_with_data)

GRIDS = os.path.join(ROOT, "grids")
EAST, NORTH = (3_420_000, 3_570_000), (5_470_000, 5_725_000)
GK3 = ["+proj=tmerc", "+algo=poder_engsager", "+lat_0=0", "+lon_0=9", "+k=1", "+x_0=3500000",
       "+y_0=0"]


def hessen_points(seed, count):
    rng = random.Random(seed)
    return [(rng.uniform(*EAST), rng.uniform(*NORTH), rng.uniform(0.0, 1000.0))
            for _ in range(count)]


def germany_points(seed, count, zone=3, margin=0.0):
    points = []
    for lon, lat, height, _ in points_in_germany(seed, count, margin):
        east, north = rough_transverse_mercator(lon, lat, 3 * zone)
        points.append((zone * 1_000_000 + 500_000 + east, north, height))
    return points


def write_points(path, points):
    with open(path, "w", newline="\n") as f:
        f.writelines("%.3f %.3f %.3f\n" % p for p in points)


def read_korvan(path):
    """korvan-convert's csv output; a failed line (empty fields) is None."""
    rows = []
    with open(path) as f:
        for line in f:
            fields = line.rstrip("\n").split(",")
            rows.append(tuple(float(v) for v in fields) if fields[0] else None)
    return rows


def read_cct(path, columns):
    rows = []
    with open(path) as f:
        for line in f:
            # A point that failed: "# Record N TRANSFORMATION ERROR: ..." and " (why)".
            if line.startswith(" ("):
                continue
            if line.startswith("#"):
                rows.append(None)
                continue
            values = line.split()
            try:
                row = tuple(float(values[i]) for i in columns)
            except (ValueError, IndexError):
                row = None
            rows.append(row if row and all(math.isfinite(v) and abs(v) < 1e30 for v in row)
                        else None)
    return rows


def agreement(korvan, cct, taken):
    """Largest |difference| per value over the points that `taken` selects, and their count."""
    largest, count = [0.0, 0.0, 0.0], 0
    for i, (a, b) in enumerate(zip(korvan, cct)):
        if a is None or not taken(i):
            continue
        if b is None:
            largest = [math.inf] * 3
            continue
        count += 1
        for k in range(3):
            largest[k] = max(largest[k], abs(a[k] - b[k]))
    return largest, count


def run_case(args, program, folder, name, points, korvan_options, pipeline, decimals,
             taken_by):
    data = os.path.join(folder, f"{name}.txt")
    write_points(data, points)
    korvan_out = os.path.join(folder, f"{name}.korvan.csv")
    cct_out = os.path.join(folder, f"{name}.cct.txt")
    korvan_command = [program, *korvan_options, "--format", "csv", data]
    cct_command = ["cct", "-d", str(decimals), *pipeline, data]
    timings = best_of(args.runs, [(korvan_command, korvan_out), (cct_command, cct_out)])
    korvan = read_korvan(korvan_out)
    # cct prints longitude before latitude.
    cct = read_cct(cct_out, (1, 0, 2) if decimals > 6 else (0, 1, 2))
    if len(korvan) != len(points) or len(cct) != len(points):
        sys.exit(f"{name}: {len(korvan)} korvan-convert lines, {len(cct)} cct lines")
    return timings, agreement(korvan, cct, taken_by(korvan))


def compare(args, program, folder):
    print(f"points:         {args.points:,} per run, best of {args.runs} runs, "
          f"{os.cpu_count()} cores, data in {folder}")
    load_before = load_average()
    results = []

    if args.only in (None, "hessen"):
        heta = os.path.join(GRIDS, "de_hvbg_hessen_HeTA2010.tif")
        pipeline = ["+proj=pipeline", "+step", "+inv", *GK3, "+ellps=bessel", "+step",
                    "+proj=hgridshift", f"+grids={heta}", "+step", "+proj=utm", "+zone=32",
                    "+ellps=GRS80"]
        points = hessen_points(20261213, args.points)
        ordered = sorted(points, key=lambda p: (round(p[1], -3), p[0]))
        options = ["--from", "dhdn-gk3", "--to", "utm32", "--method", "official"]
        for label, chosen in (("random", points), ("sorted", ordered)):
            # A point either program failed is left out (none in this rectangle).
            timings, (largest, count) = run_case(
                args, program, folder, f"hessen-{label}", chosen, options, pipeline, 4,
                lambda korvan: (lambda i: True))
            results.append((f"hessen {label}", "E, N, h [m]", timings, largest, count,
                            max(largest) <= 0.001))

    if args.only in (None, "heights"):
        beta = os.path.join(GRIDS, "de_adv_BETA2007.tif")
        gcg = os.path.join(GRIDS, "de_bkg_gcg2016.tif")
        pipeline = ["+proj=pipeline", "+step", "+inv", *GK3, "+ellps=bessel", "+step",
                    "+proj=hgridshift", f"+grids={beta}", "+step", "+proj=vgridshift",
                    f"+grids={gcg}", "+multiplier=1"]
        points = germany_points(20261214, args.points)
        options = ["--from", "dhdn-gk3", "--to", "etrs89", "--method", "official", "--heights",
                   "dhhn2016"]
        # Outside Hessen and Saarland the official method is BeTA2007, as cct's pipeline.
        hessen_or_saar = [(49.3, 51.7, 7.7, 10.3), (49.1, 49.7, 6.3, 7.5)]

        def beta_only(korvan):
            def taken(i):
                row = korvan[i]
                return row is not None and not any(
                    s - 0.01 <= row[0] <= n + 0.01 and w - 0.01 <= row[1] <= e + 0.01
                    for s, n, w, e in hessen_or_saar)
            return taken
        timings, (largest, count) = run_case(args, program, folder, "heights", points, options,
                                             pipeline, 10, beta_only)
        # 1e-8° is about 1 mm.
        results.append(("heights", "lat, lon [°], h [m]", timings, largest, count,
                        largest[0] <= 1e-8 and largest[1] <= 1e-8 and largest[2] <= 0.001))

    if args.only in (None, "s4283"):
        gk4 = ["+proj=tmerc", "+algo=poder_engsager", "+lat_0=0", "+lon_0=12", "+k=1",
               "+x_0=4500000", "+y_0=0", "+ellps=krass"]
        pipeline = ["+proj=pipeline", "+step", "+inv", *gk4, "+step", "+proj=cart",
                    "+ellps=krass", "+step", "+proj=helmert", "+x=24.9", "+y=-126.4",
                    "+z=-93.2", "+rx=-0.063", "+ry=-0.247", "+rz=-0.041", "+s=1.01",
                    "+convention=position_vector", "+step", "+inv", "+proj=cart",
                    "+ellps=GRS80", "+step", "+proj=utm", "+zone=33", "+ellps=GRS80"]
        points = germany_points(20261215, args.points, zone=4)
        options = ["--from", "s4283-gk4", "--to", "utm33", "--method", "official"]
        timings, (largest, count) = run_case(args, program, folder, "s4283", points, options,
                                             pipeline, 4, lambda korvan: (lambda i: True))
        results.append(("s4283", "E, N, h [m]", timings, largest, count,
                        max(largest[:2]) <= 0.001))

    print()
    print("Agreement, largest |korvan-convert - cct| over the points both converted:")
    for name, labels, _, largest, count, _ in results:
        print(f"  {name:15s} {count:>9,d} points  {labels:20s} " +
              "  ".join(f"{d:10.2e}" for d in largest))
    print()
    print("Throughput end to end (read, convert, write) and peak memory:")
    print(f"  {'':8s} {'korvan-convert':>22s} {'cct':>22s} {'ratio':>7s} "
          f"{'RSS korvan':>11s} {'RSS cct':>9s}")
    ok_speed = ok_memory = True
    for name, _, (korvan, cct), *_ in results:
        print(f"  {name}")
        speed, memory = print_throughput("", args.points, korvan, cct)
        ok_speed &= speed
        ok_memory &= memory
    print(f"  load average before and after the runs: {load_before} / {load_average()}")
    print_goals(all(r[5] for r in results), ok_speed, ok_memory)


def main():
    args = arguments(__doc__.splitlines()[0], lambda parser: parser.add_argument(
        "--only", choices=("hessen", "heights", "s4283"), help="only this run"))
    ensure_tools()
    run_with_data(args, "korvan-official-", compare)


if __name__ == "__main__":
    main()
