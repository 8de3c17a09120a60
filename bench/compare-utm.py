#!/usr/bin/env python3
"""Compares korvan-convert's UTM directions with PROJ's cct on points over all of Germany.

The points lie within a coarse outline of Germany, each in its Gauss-Krüger zone (2 to 5), at
least 0.02° from the zone borders. Each direction runs through both programs with the same
pipeline; cct has one pipeline per run and converts one file per Gauss-Krüger zone.

  seven parameters (the defaults of GPS.ini), Gauss-Krüger -> UTM zone 32 and zone 33 (forced,
  so zone 32 holds the points east of 12° E and zone 33 those west of it):
    +proj=pipeline +step +inv +proj=tmerc +algo=poder_engsager +lon_0=<3·zone> +k=1
      +x_0=<zone·1000000+500000> +ellps=bessel +step +proj=cart +ellps=bessel
      +step +proj=helmert <the set> +convention=coordinate_frame
      +step +inv +proj=cart +ellps=WGS84 +step +proj=utm +zone=<32|33> +ellps=GRS80
  the way back, UTM 32 -> Gauss-Krüger (the negated set forward, as the program goes back);
  the grid BeTA2007: the same with +proj=hgridshift +grids=BETA2007.gsb in place of the shift;
  ETRS89 -> UTM 32: +proj=utm alone.

It prints the largest difference of each, and the throughput end to end (read, convert, write;
best of the runs) with the peak memory of Gauss-Krüger -> UTM 32 by the seven parameters.

    bench/compare-utm.py [--points N] [--runs R] [--program PATH] [--workdir DIR]

Installs Debian's proj-bin (cct), proj-data (the grid) and time when missing; builds
korvan-convert when no program is given and none is found. Standard library only.
"""

import os

from projbench import (arguments, best_of, ensure_tools, gauss_krueger, in_file_order,
                       load_average, points_in_germany, print_goals, print_throughput, read_cct,
                       read_csv, rough_transverse_mercator, run_with_data)

GRID = "BETA2007.gsb"
GK_ZONES = (2, 3, 4, 5)
BORDER_MARGIN = 0.02
PARAMS = (591.28, 81.35, 396.39, 9.822, -1.477, 0.0736, 1.458)  # GPS.ini's defaults
PARAM_LIST = ",".join(repr(v) for v in PARAMS)


def helmert(sign):
    dx, dy, dz, dm, rx, ry, rz = (sign * v for v in PARAMS)
    return [f"+proj=helmert", f"+x={dx!r}", f"+y={dy!r}", f"+z={dz!r}", f"+s={dm!r}",
            f"+rx={rx!r}", f"+ry={ry!r}", f"+rz={rz!r}", "+convention=coordinate_frame"]


def datum(grid, sign):
    """Bessel -> WGS84/ETRS89 (sign +1) or the way back (-1), between geographic coordinates."""
    if grid:
        return ["+step"] + (["+inv"] if sign < 0 else []) + ["+proj=hgridshift",
                                                              f"+grids={GRID}"]
    return (["+step", "+proj=cart", "+ellps=bessel" if sign > 0 else "+ellps=WGS84",
             "+step"] + helmert(sign) +
            ["+step", "+inv", "+proj=cart", "+ellps=WGS84" if sign > 0 else "+ellps=bessel"])


def gk_to_utm(gk_zone, utm_zone, grid):
    return (["+proj=pipeline", "+step", "+inv"] + gauss_krueger(gk_zone) + datum(grid, +1) +
            ["+step", "+proj=utm", f"+zone={utm_zone}", "+ellps=GRS80"])


def utm_to_gk(gk_zone, utm_zone, grid):
    return (["+proj=pipeline", "+step", "+inv", "+proj=utm", f"+zone={utm_zone}",
             "+ellps=GRS80"] + datum(grid, -1) + ["+step"] +
            gauss_krueger(gk_zone))


def generate(folder, count):
    """Gauss-Krüger points (whole file and one file per zone) and their UTM 32 and ETRS89
    forms near enough for test data; returns the Gauss-Krüger zone of each point."""
    zones = []
    files = {name: open(os.path.join(folder, name), "w")
             for name in ("gk.txt", "utm.txt", "wgs.txt")}
    per_zone = {(kind, z): open(os.path.join(folder, f"{kind}-{z}.txt"), "w")
                for kind in ("gk", "utm", "wgs") for z in GK_ZONES}
    for lon, lat, h, zone in points_in_germany(20261214, count, BORDER_MARGIN):
        east, north = rough_transverse_mercator(lon, lat, 3 * zone)
        utm_east, utm_north = rough_transverse_mercator(lon, lat, 9, 0.9996)
        gk = f"{zone * 1000000 + 500000 + east:.3f} {north:.3f} {h:.3f}\n"
        utm = f"{500000 + utm_east:.3f} {utm_north:.3f} {h:.3f}\n"
        files["gk.txt"].write(gk)
        files["utm.txt"].write(utm)
        files["wgs.txt"].write(f"{lat:.9f} {lon:.9f} {h:.3f}\n")
        per_zone[("gk", zone)].write(gk)
        per_zone[("utm", zone)].write(utm)
        per_zone[("wgs", zone)].write(f"{lon:.9f} {lat:.9f} {h:.3f}\n")
        zones.append(zone)
    for f in [*files.values(), *per_zone.values()]:
        f.close()
    return zones


def main():
    args = arguments(__doc__.splitlines()[0])
    ensure_tools(grid=True)
    run_with_data(args, "korvan-utm-", compare)


def compare(args, program, folder):
    zones = generate(folder, args.points)
    print(f"points:         {args.points:,} within an outline of Germany; best of {args.runs} "
          f"runs of the timed case, {os.cpu_count()} cores, data in {folder}")
    load_before = load_average()

    def path(name):
        return os.path.join(folder, name)

    # name, korvan-convert's arguments, input kind, cct pipeline by zone
    cases = [
        ("gk2utm 32, seven parameters", ["gk2utm", "--utm-zone", "32", "--params", PARAM_LIST],
         "gk", lambda z: gk_to_utm(z, 32, False)),
        ("gk2utm 33, seven parameters", ["gk2utm", "--utm-zone", "33", "--params", PARAM_LIST],
         "gk", lambda z: gk_to_utm(z, 33, False)),
        ("utm2gk 32, seven parameters", ["utm2gk", "--zone", "auto", "--utm-zone", "32",
                                         "--params", PARAM_LIST],
         "utm", lambda z: utm_to_gk(z, 32, False)),
        ("gk2utm 32, grid", ["gk2utm", "--utm-zone", "32", "--grid", GRID],
         "gk", lambda z: gk_to_utm(z, 32, True)),
        ("gk2utm 33, grid", ["gk2utm", "--utm-zone", "33", "--grid", GRID],
         "gk", lambda z: gk_to_utm(z, 33, True)),
        ("utm2gk 32, grid", ["utm2gk", "--zone", "auto", "--utm-zone", "32", "--grid", GRID],
         "utm", lambda z: utm_to_gk(z, 32, True)),
        ("wgs2utm 32", ["wgs2utm", "--utm-zone", "32"],
         "wgs", lambda z: ["+proj=utm", "+zone=32", "+ellps=GRS80"]),
    ]
    print()
    print("Agreement, largest |korvan-convert - cct| over all points (metres):")
    print(f"  {'':30s} {'easting':>10s} {'northing':>10s} {'height':>10s}")
    ok_agreement = True
    timings = None
    for i, (name, korvan_args, kind, pipeline) in enumerate(cases):
        tag = f"case{i}"
        commands = [([program, *korvan_args, "--format", "csv", path(f"{kind}.txt")],
                     path(f"{tag}.korvan.csv"))]
        for z in GK_ZONES:
            commands.append((["cct", "-d", "9", *pipeline(z), path(f"{kind}-{z}.txt")],
                             path(f"{tag}.cct-{z}.txt")))
        result = best_of(args.runs if i == 0 else 1, commands)
        if i == 0:
            timings = result
        korvan = read_csv(path(f"{tag}.korvan.csv"))
        cct = in_file_order({z: read_cct(path(f"{tag}.cct-{z}.txt")) for z in GK_ZONES}, zones)
        largest = [0.0, 0.0, 0.0]
        for k, c in zip(korvan, cct):
            largest = [max(a, abs(x - y)) for a, x, y in zip(largest, k, c)]
        # The grid passes the height; the seven parameters shift it by up to a millimetre
        # differently (linearised rotations), which the goal leaves out.
        ok_agreement &= len(korvan) == len(cct) == args.points and max(largest[:2]) < 1e-4
        print(f"  {name:30s} {largest[0]:10.2e} {largest[1]:10.2e} {largest[2]:10.2e}")
    print("  (goal: easting and northing below 1e-4 m = 0.1 mm)")

    print()
    print("Throughput end to end (read, convert, write) and peak memory, gk2utm 32 by the seven")
    print("parameters (cct: the sum of its four zone runs, memory the largest):")
    korvan = timings[0]
    cct = (sum(t[0] for t in timings[1:]), sum(t[1] for t in timings[1:]),
           max(t[2] for t in timings[1:]))
    speed, memory = print_throughput("gk2utm", args.points, korvan, cct)
    print(f"  load average before and after the runs: {load_before} / {load_average()}")
    print_goals(ok_agreement, speed, memory)


if __name__ == "__main__":
    main()
