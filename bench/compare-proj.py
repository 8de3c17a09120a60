#!/usr/bin/env python3
"""Compares korvan-convert with PROJ's cct on 1,000,000 points over Germany.

Both directions run through both programs with the same seven parameters (the defaults of
GPS.ini). The script prints how far the results agree (overall and by distance from the central
meridian 9° E), the throughput of each program end to end (reading the file, converting,
writing the result) and the peak memory of each, measured with /usr/bin/time -v.

    bench/compare-proj.py [--points N] [--runs R] [--program PATH] [--workdir DIR]

Installs Debian's proj-bin (cct) and time when they are missing, and builds korvan-convert
(without the windows) into build/compare-proj when no program is given and none is found.
Only the standard library is used.
"""

import math
import os
import random
import sys

from projbench import (arguments, best_of, ensure_tools, load_average, print_goals,
                       print_throughput, run_with_data)

# The defaults of GPS.ini: Bessel -> WGS84, coordinate-frame rotations, linearised.
PARAMS = dict(dx=591.28, dy=81.35, dz=396.39, dm=9.822, rotx=-1.477, roty=0.0736, rotz=1.458)
PARAM_LIST = ",".join(repr(PARAMS[k]) for k in ("dx", "dy", "dz", "dm", "rotx", "roty", "rotz"))

TMERC = ("+proj=tmerc +algo=poder_engsager +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 "
         "+ellps=bessel")


def helmert(sign):
    p = {k: sign * v for k, v in PARAMS.items()}
    return (f"+proj=helmert +x={p['dx']!r} +y={p['dy']!r} +z={p['dz']!r} +s={p['dm']!r} "
            f"+rx={p['rotx']!r} +ry={p['roty']!r} +rz={p['rotz']!r} "
            "+convention=coordinate_frame")


# GK easting northing height -> WGS84 lon lat h (cct writes degrees for geographic output).
GK2WGS = (f"+proj=pipeline +step +inv {TMERC} +step +proj=cart +ellps=bessel "
          f"+step {helmert(+1)} +step +inv +proj=cart +ellps=WGS84")
# WGS84 lon lat h -> GK: the way back applies the negated parameters forward, as the program.
WGS2GK = (f"+proj=pipeline +step +proj=cart +ellps=WGS84 +step {helmert(-1)} "
          f"+step +inv +proj=cart +ellps=bessel +step {TMERC}")

BANDS = [(0.0, 1.0), (1.0, 1.5), (1.5, 2.0), (2.0, 2.5), (2.5, 3.0)]
# East of 12° E Germany reaches 15° E; the window converts there in zone 3 all the same.
FAR_BANDS = [(3.0, 4.0), (4.0, 5.0), (5.0, 6.0)]
FAR_POINTS = 100_000


def generate(folder, count, offsets=(-3.0, 3.0), prefix=""):
    """GK zone-3 points and WGS84 points over Germany at longitudes 9° E + offsets, heights
    0-1000 m."""
    rng = random.Random(20240601)
    gk = os.path.join(folder, prefix + "gk.txt")
    wgs = os.path.join(folder, prefix + "wgs.txt")
    with open(gk, "w") as fg, open(wgs, "w") as fw:
        lines_g, lines_w = [], []
        for _ in range(count):
            lat = rng.uniform(47.3, 55.0)
            dlon = rng.uniform(*offsets)
            h = rng.uniform(0.0, 1000.0)
            # Near enough to the Gauss-Krüger coordinates of (lat, 9° + dlon) for test data.
            north = 111132.95 * lat - 16038.5 * math.sin(math.radians(2 * lat))
            east = 3500000 + math.radians(dlon) * 6390000 * math.cos(math.radians(lat))
            lines_g.append(f"{east:.3f} {north:.3f} {h:.3f}\n")
            lines_w.append(f"{lat:.9f} {9 + dlon:.9f} {h:.3f}\n")
            if len(lines_g) == 100000:
                fg.writelines(lines_g)
                fw.writelines(lines_w)
                lines_g, lines_w = [], []
        fg.writelines(lines_g)
        fw.writelines(lines_w)
    return gk, wgs


def read_korvan(path):
    with open(path) as f:
        return [tuple(map(float, line.split(","))) for line in f]


def read_cct(path, order):
    rows = []
    with open(path) as f:
        for line in f:
            v = line.split()
            rows.append(tuple(float(v[i]) for i in order))
    return rows


def band_of(offset, bands):
    for i, (lo, hi) in enumerate(bands):
        if lo <= offset < hi or (i == len(bands) - 1 and offset <= hi):
            return i
    return None


def agreement(korvan, cct, offsets, band_list):
    """Largest |difference| of each of the three values, overall and per band."""
    overall = [0.0, 0.0, 0.0]
    bands = [[0.0, 0.0, 0.0, 0] for _ in band_list]
    for a, b, off in zip(korvan, cct, offsets):
        b_index = band_of(off, band_list)
        for i in range(3):
            d = abs(a[i] - b[i])
            overall[i] = max(overall[i], d)
            if b_index is not None:
                bands[b_index][i] = max(bands[b_index][i], d)
        if b_index is not None:
            bands[b_index][3] += 1
    return overall, bands


def main():
    args = arguments(__doc__.splitlines()[0])
    ensure_tools()
    run_with_data(args, "korvan-proj-", compare)


def compare(args, program, folder):
    print(f"points:         {args.points:,} (lat 47.3-55.0° N, lon 6-12° E, zone 3), "
          f"best of {args.runs} runs, {os.cpu_count()} cores, data in {folder}")
    gk, wgs = generate(folder, args.points)
    far_gk, far_wgs = generate(folder, FAR_POINTS, offsets=(3.0, 6.0), prefix="far-")
    load_before = load_average()

    def cct_command(name, data):
        if name == "gk2wgs":
            return ["cct", "-d", "12", *GK2WGS.split(), data]
        return ["cct", "-c", "2,1,3,4", "-d", "6", *WGS2GK.split(), data]

    def compare(name, data, count, runs, band_list):
        """Runs both programs on data; returns the timings and the agreement."""
        korvan_out = os.path.join(folder, f"{os.path.basename(data)}.{name}.korvan.csv")
        cct_out = os.path.join(folder, f"{os.path.basename(data)}.{name}.cct.txt")
        korvan_command = [program, name, "--format", "csv", "--params", PARAM_LIST, data]
        timings = best_of(runs, [(korvan_command, korvan_out),
                                 (cct_command(name, data), cct_out)])
        korvan = read_korvan(korvan_out)
        cct = read_cct(cct_out, (1, 0, 2) if name == "gk2wgs" else (0, 1, 2))
        if len(korvan) != count or len(cct) != count:
            sys.exit(f"{name}: {len(korvan)} korvan lines, {len(cct)} cct lines")
        if name == "gk2wgs":
            offsets = [abs(row[1] - 9) for row in korvan]
        else:
            with open(data) as f:
                offsets = [abs(float(line.split()[1]) - 9) for line in f]
        return timings, agreement(korvan, cct, offsets, band_list)

    labels = {"gk2wgs": ("lat [°]", "lon [°]", "h [m]"), "wgs2gk": ("E [m]", "N [m]", "h [m]")}
    results = {}
    for name, data, far in (("gk2wgs", gk, far_gk), ("wgs2gk", wgs, far_wgs)):
        timings, (overall, bands) = compare(name, data, args.points, args.runs, BANDS)
        _, (_, far_bands) = compare(name, far, FAR_POINTS, 1, FAR_BANDS)
        results[name] = (timings, overall, bands, far_bands)

    print()
    print("Agreement, largest |korvan-convert - cct| by distance from 9° E:")
    for name, (_, overall, bands, far_bands) in results.items():
        print(f"  {name:8s} {'band':>10s} {'points':>9s}  " +
              "  ".join(f"{label:>10s}" for label in labels[name]))
        for (lo, hi), (d0, d1, d2, n) in zip(BANDS, bands):
            print(f"  {'':8s} {lo:4.1f}-{hi:3.1f}° {n:>9,d}  {d0:10.2e}  {d1:10.2e}  {d2:10.2e}")
        print(f"  {'':8s} {'0-3°':>10s} {args.points:>9,d}  " +
              "  ".join(f"{d:10.2e}" for d in overall))
        for (lo, hi), (d0, d1, d2, n) in zip(FAR_BANDS, far_bands):
            print(f"  {'':8s} {lo:4.1f}-{hi:3.1f}° {n:>9,d}  {d0:10.2e}  {d1:10.2e}  {d2:10.2e}"
                  "  (outside the goal)")
    ok_agreement = all(
        overall[0] < 1e-9 and overall[1] < 1e-9 and overall[2] < 0.0005
        if name == "gk2wgs" else max(overall) < 0.0005
        for name, (_, overall, _, _) in results.items())
    print("  (1e-9° of latitude is 0.11 mm; goal within 3° of 9° E: < 1e-9° and < 0.5 mm)")

    print()
    print("Throughput end to end (read, convert, write) and peak memory:")
    print(f"  {'':8s} {'korvan-convert':>22s} {'cct':>22s} {'ratio':>7s} "
          f"{'RSS korvan':>11s} {'RSS cct':>9s}")
    ok_speed = ok_memory = True
    for name, ((korvan, cct), *_rest) in results.items():
        speed, memory = print_throughput(name, args.points, korvan, cct)
        ok_speed &= speed
        ok_memory &= memory
    print(f"  load average before and after the runs: {load_before} / {load_average()} "
          f"(other work on the machine slows the two-thread run more than cct's one thread)")
    print_goals(ok_agreement, ok_speed, ok_memory)


if __name__ == "__main__":
    main()
