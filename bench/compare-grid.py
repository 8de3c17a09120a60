#!/usr/bin/env python3
"""Compares korvan-convert --grid with PROJ's cct on points over all of Germany.

The points lie within a coarse outline of Germany, each in its own 3° zone (2 to 5), at least
0.02° away from the zone borders so that both programs put it into the same zone. Both
directions run through both programs with the same pipeline

    +proj=pipeline +step +inv +proj=tmerc +algo=poder_engsager +lat_0=0 +lon_0=<3·zone> +k=1
        +x_0=<zone·1000000+500000> +y_0=0 +ellps=bessel +step +proj=hgridshift +grids=BETA2007.gsb

(cct -I for the way back). korvan-convert converts the whole file in one run on all cores
(gk2wgs takes the zone from the easting, wgs2gk with --zone auto); cct, which has one pipeline
per run, converts one file per zone, and its time is the sum of those runs. The script prints
the agreement, the throughput end to end (read, convert, write to a file; best of the runs)
and the peak memory (/usr/bin/time -v), then the horizontal distance of each of the four
seven-parameter presets (and of GPS.ini's defaults) from the grid's result.

    bench/compare-grid.py [--points N] [--runs R] [--program PATH] [--workdir DIR]

Installs Debian's proj-bin (cct), proj-data (the grid) and time when missing; builds
korvan-convert when no program is given and none is found. Standard library only.
"""

import math
import os
import statistics
import subprocess

from projbench import (arguments, best_of, ensure_tools, gauss_krueger, in_file_order,
                       load_average, points_in_germany, print_goals, print_throughput, read_cct,
                       read_csv, rough_transverse_mercator, run_with_data)

GRID = "BETA2007.gsb"
ZONES = (2, 3, 4, 5)
BORDER_MARGIN = 0.02  # degrees of longitude kept away from each zone border

PRESETS = ["BRD gesamt", "BRD gesamt 2", "BRD gesamt 3", "NRW"]
DEFAULTS = "591.28,81.35,396.39,9.822,-1.477,0.0736,1.458"  # GPS.ini without values

# GRS80 (ETRS89): metres per radian of latitude and of longitude at a latitude.
A, E2 = 6378137.0, 0.00669438002290


def metres_per_radian(lat):
    s = math.sin(math.radians(lat))
    w = math.sqrt(1 - E2 * s * s)
    return A * (1 - E2) / w ** 3, A / w * math.cos(math.radians(lat))


def pipeline(zone):
    return (["+proj=pipeline", "+step", "+inv"] + gauss_krueger(zone) +
            ["+step", "+proj=hgridshift", f"+grids={GRID}"])


def generate(folder, count):
    """The points: the whole files for korvan-convert and one file per zone for cct, with the
    zone of each point in file order."""
    zones = []
    gk_all = open(os.path.join(folder, "gk.txt"), "w")
    wgs_all = open(os.path.join(folder, "wgs.txt"), "w")
    gk_zone = {z: open(os.path.join(folder, f"gk-{z}.txt"), "w") for z in ZONES}
    wgs_zone = {z: open(os.path.join(folder, f"wgs-{z}.txt"), "w") for z in ZONES}
    for lon, lat, h, zone in points_in_germany(20261213, count, BORDER_MARGIN):
        east, north = rough_transverse_mercator(lon, lat, 3 * zone)
        gk = f"{zone * 1000000 + 500000 + east:.3f} {north:.3f} {h:.3f}\n"
        gk_all.write(gk)
        gk_zone[zone].write(gk)
        wgs_all.write(f"{lat:.9f} {lon:.9f} {h:.3f}\n")
        wgs_zone[zone].write(f"{lon:.9f} {lat:.9f} {h:.3f}\n")
        zones.append(zone)
    for f in [gk_all, wgs_all, *gk_zone.values(), *wgs_zone.values()]:
        f.close()
    return zones


def main():
    args = arguments(__doc__.splitlines()[0])
    ensure_tools(grid=True)
    run_with_data(args, "korvan-grid-", compare)


def compare(args, program, folder):
    zones = generate(folder, args.points)
    counts = {z: zones.count(z) for z in ZONES}
    print(f"points:         {args.points:,} within an outline of Germany, by zone " +
          ", ".join(f"{z}: {n:,}" for z, n in counts.items()) +
          f"; best of {args.runs} runs, {os.cpu_count()} cores, data in {folder}")
    load_before = load_average()

    def path(name):
        return os.path.join(folder, name)

    results = {}
    for name in ("gk2wgs", "wgs2gk"):
        data = "gk" if name == "gk2wgs" else "wgs"
        korvan_command = [program, name, "--grid", GRID, "--format", "csv", path(f"{data}.txt")]
        if name == "wgs2gk":
            korvan_command[2:2] = ["--zone", "auto"]
        commands = [(korvan_command, path(f"{name}.korvan.csv"))]
        for z in ZONES:
            cct = ["cct", "-d", "15" if name == "gk2wgs" else "9"]
            if name == "wgs2gk":
                cct.append("-I")
            commands.append((cct + pipeline(z) + [path(f"{data}-{z}.txt")],
                             path(f"{name}.cct-{z}.txt")))
        timings = best_of(args.runs, commands)
        korvan = read_csv(path(f"{name}.korvan.csv"))
        cct = in_file_order({z: read_cct(path(f"{name}.cct-{z}.txt")) for z in ZONES}, zones)
        results[name] = (timings, korvan, cct)

    print()
    print("Agreement, largest |korvan-convert - cct| over all points:")
    ok_agreement = True
    for name, (_, korvan, cct) in results.items():
        failed = sum(1 for row in korvan if row is None)
        largest = [0.0, 0.0, 0.0]
        largest_mm = [0.0, 0.0]
        for k, c in zip(korvan, cct):
            if k is None:
                continue
            if name == "gk2wgs":
                d = (abs(k[0] - c[1]), abs(k[1] - c[0]), abs(k[2] - c[2]))
                per_lat, per_lon = metres_per_radian(k[0])
                mm = (math.radians(d[0]) * per_lat * 1000, math.radians(d[1]) * per_lon * 1000)
            else:
                d = (abs(k[0] - c[0]), abs(k[1] - c[1]), abs(k[2] - c[2]))
                mm = (d[0] * 1000, d[1] * 1000)
            largest = [max(a, b) for a, b in zip(largest, d)]
            largest_mm = [max(a, b) for a, b in zip(largest_mm, mm)]
        if name == "gk2wgs":
            ok_agreement &= largest[0] < 1e-9 and largest[1] < 1e-9 and largest[2] < 1e-4
            print(f"  gk2wgs: latitude {largest[0]:.2e}° ({largest_mm[0]:.6f} mm), longitude "
                  f"{largest[1]:.2e}° ({largest_mm[1]:.6f} mm), height {largest[2]:.2e} m; "
                  f"{failed} points not converted")
        else:
            ok_agreement &= max(largest) < 1e-4
            print(f"  wgs2gk: easting {largest_mm[0]:.6f} mm, northing {largest_mm[1]:.6f} mm, "
                  f"height {largest[2]:.2e} m; {failed} points not converted")
        ok_agreement &= failed == 0
    print("  (goal: below 1e-9° and 0.1 mm)")

    print()
    print("Throughput end to end (read, convert, write) and peak memory:")
    print(f"  {'':8s} {'korvan-convert':>22s} {'cct (4 zone runs)':>22s} {'ratio':>7s} "
          f"{'RSS korvan':>11s} {'RSS cct':>9s}")
    ok_speed = ok_memory = True
    for name, (timings, _, _) in results.items():
        cct = (sum(t[0] for t in timings[1:]), sum(t[1] for t in timings[1:]),
               max(t[2] for t in timings[1:]))
        speed, memory = print_throughput(name, args.points, timings[0], cct)
        ok_speed &= speed
        ok_memory &= memory
    print(f"  load average before and after the runs: {load_before} / {load_average()}")

    print()
    print("Distance of the seven-parameter sets from the grid (gk2wgs, horizontal, metres):")
    grid = results["gk2wgs"][1]
    for label, option in [(f"\"{p}\"", ["--preset", p]) for p in PRESETS] + \
            [("GPS.ini defaults", ["--params", DEFAULTS])]:
        out = path("preset.csv")
        with open(out, "wb") as f:
            subprocess.run([program, "gk2wgs", "--format", "csv", *option, path("gk.txt")],
                           stdout=f, check=True)
        distances = []
        for p, g in zip(read_csv(out), grid):
            if p is None or g is None:
                continue
            per_lat, per_lon = metres_per_radian(g[0])
            dn = math.radians(p[0] - g[0]) * per_lat
            de = math.radians(p[1] - g[1]) * per_lon
            distances.append(math.hypot(dn, de))
        print(f"  {label:18s} median {statistics.median(distances):5.2f} m, "
              f"largest {max(distances):5.2f} m")

    print_goals(ok_agreement, ok_speed, ok_memory)


if __name__ == "__main__":
    main()
