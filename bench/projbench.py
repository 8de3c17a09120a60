"""What the comparisons with PROJ share: the tools they need, the program they measure, and
timed runs with their peak memory. Standard library only."""

import argparse
import math
import os
import random
import re
import shutil
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def ensure_tools(grid=False):
    """Installs cct and /usr/bin/time (and, with `grid`, the grid BETA2007.gsb) when missing."""
    missing = []
    if grid and not os.path.exists("/usr/share/proj/BETA2007.gsb"):
        missing.append("proj-data")
    if shutil.which("cct") is None:
        missing.append("proj-bin")
    if not os.path.exists("/usr/bin/time"):
        missing.append("time")
    if not missing:
        return
    print(f"Installing {' '.join(missing)}", flush=True)
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + missing,
                   check=True, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


def find_program(given):
    if given:
        return given
    for build in ("build/compare-proj", "build/release", "build/bench", "build/convert"):
        path = os.path.join(ROOT, build, "bin", "korvan-convert")
        if os.access(path, os.X_OK):
            return path
    build = os.path.join(ROOT, "build", "compare-proj")
    print("Building korvan-convert into build/compare-proj", flush=True)
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                    "-DKORVAN_BUILD_GUI=OFF", "-DKORVAN_BUILD_TESTS=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j2", "--target", "korvan-convert"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(build, "bin", "korvan-convert")


def timed(command, output):
    """Runs command with stdout to output (and stderr beside it); returns (wall s, CPU s, peak
    RSS in KiB). Exit status 1 counts: korvan-convert's for a file with lines that failed."""
    report = output + ".time"
    start = time.perf_counter()
    with open(output, "wb") as out, open(output + ".messages", "wb") as messages:
        ended = subprocess.run(["/usr/bin/time", "-v", "-o", report] + command, stdout=out,
                               stderr=messages)
    if ended.returncode not in (0, 1):
        raise subprocess.CalledProcessError(ended.returncode, command)
    wall = time.perf_counter() - start
    with open(report) as f:
        text = f.read()
    cpu = sum(float(re.search(rf"{kind} time \(seconds\): ([0-9.]+)", text).group(1))
              for kind in ("User", "System"))
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1))
    return wall, cpu, rss


def best_of(runs, commands):
    """Runs the commands in turn, `runs` rounds, so that a burst of load elsewhere on the
    machine hits both alike; returns (best wall s, its CPU s, largest peak RSS) for each."""
    best = [(math.inf, 0.0, 0) for _ in commands]
    for _ in range(runs):
        for i, (command, output) in enumerate(commands):
            wall, cpu, rss = timed(command, output)
            old_wall, old_cpu, old_rss = best[i]
            if wall < old_wall:
                old_wall, old_cpu = wall, cpu
            best[i] = (old_wall, old_cpu, max(old_rss, rss))
    return best


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def arguments(description, more=None):
    """The options every comparison takes, and those that `more(parser)` adds."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--points", type=int, default=1_000_000)
    parser.add_argument("--runs", type=int, default=3, help="timed runs of each, best counts")
    parser.add_argument("--program", help="korvan-convert to measure")
    parser.add_argument("--workdir", help="folder for the data (default: a temporary one)")
    if more:
        more(parser)
    return parser.parse_args()


def run_with_data(args, prefix, compare):
    """Calls compare(args, program, folder) with the program to measure and a folder for the
    data: --workdir, or a temporary one that is removed when the figures are printed."""
    program = find_program(args.program)
    cct_version = subprocess.run(["cct", "--version"], capture_output=True, text=True).stdout
    print(f"korvan-convert: {program}")
    print(f"cct:            {cct_version.strip()}")
    if args.workdir:
        os.makedirs(args.workdir, exist_ok=True)
        compare(args, program, args.workdir)
    else:
        # Some hundred megabytes of points and results.
        with tempfile.TemporaryDirectory(prefix=prefix) as folder:
            compare(args, program, folder)


def print_throughput(name, points, korvan, cct):
    """One row of the throughput table; korvan and cct are (wall s, CPU s, peak RSS KiB).
    Returns whether the speed goal (twice cct's) and the memory goal (no more) are met."""
    (k_wall, k_cpu, k_rss), (c_wall, c_cpu, c_rss) = korvan, cct
    ratio = c_wall / k_wall
    print(f"  {name:8s} {points / k_wall:>12,.0f} points/s {points / c_wall:>12,.0f} points/s "
          f"{ratio:6.2f}x {k_rss / 1024:>8.1f} MiB {c_rss / 1024:>6.1f} MiB")
    print(f"  {'':8s} {k_wall:>8.2f} s ({k_cpu:5.2f} s CPU) {c_wall:>8.2f} s "
          f"({c_cpu:5.2f} s CPU)")
    return ratio >= 2, k_rss <= c_rss


def print_goals(agreement, speed, memory):
    print()
    print(f"Agreement goal: {'met' if agreement else 'NOT met'}; "
          f"speed goal (>= 2x cct): {'met' if speed else 'NOT met'}; "
          f"memory goal (<= cct): {'met' if memory else 'NOT met'}")


# A coarse outline of Germany (longitude, latitude), clockwise from the Dutch border.
OUTLINE = [
    (6.0, 50.75), (6.1, 51.85), (6.8, 51.95), (7.05, 52.25), (7.05, 52.65), (7.2, 53.25),
    (7.0, 53.6), (8.5, 53.55), (8.6, 54.0), (8.3, 54.9), (9.4, 54.85), (10.0, 54.5),
    (11.1, 54.5), (12.3, 54.4), (13.4, 54.7), (14.2, 53.9), (14.4, 53.3), (14.1, 52.8),
    (14.6, 52.6), (14.75, 52.05), (14.6, 51.5), (15.0, 51.1), (14.8, 50.85), (14.3, 50.9),
    (13.0, 50.45), (12.1, 50.3), (12.5, 49.7), (13.8, 48.8), (13.5, 48.55), (13.0, 48.3),
    (12.8, 47.7), (13.0, 47.5), (12.2, 47.6), (11.0, 47.4), (10.2, 47.3), (9.6, 47.55),
    (8.6, 47.65), (7.6, 47.6), (7.6, 48.1), (8.2, 48.97), (7.0, 49.15), (6.4, 49.4),
    (6.35, 49.55), (6.5, 49.8), (6.1, 50.1), (6.4, 50.3),
]


def inside(lon, lat):
    result = False
    j = len(OUTLINE) - 1
    for i, (xi, yi) in enumerate(OUTLINE):
        xj, yj = OUTLINE[j]
        if (yi > lat) != (yj > lat) and lon < (xj - xi) * (lat - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def points_in_germany(seed, count, margin):
    """`count` random points (longitude, latitude, height, Gauss-Krüger zone) within the outline,
    each at least `margin` degrees of longitude away from the borders of its 3° zone, so that
    korvan-convert and cct put it into the same zone."""
    rng = random.Random(seed)
    made = 0
    while made < count:
        lon, lat = rng.uniform(5.8, 15.1), rng.uniform(47.2, 55.1)
        zone = math.floor(lon / 3 + 0.5)
        if abs(lon - (3 * zone + 1.5)) < margin or abs(lon - (3 * zone - 1.5)) < margin or \
                not inside(lon, lat):
            continue
        yield lon, lat, rng.uniform(0.0, 1000.0), zone
        made += 1


def rough_transverse_mercator(lon, lat, central, scale=1.0):
    """Easting from the central meridian and northing of a point, near enough to those of
    Gauss-Krüger (scale 1) or UTM (0.9996) for test data."""
    north = 111132.95 * lat - 16038.5 * math.sin(math.radians(2 * lat))
    across = 6390000 * math.cos(math.radians(lat))
    return scale * math.radians(lon - central) * across, scale * north


def gauss_krueger(zone):
    """The PROJ steps of a Gauss-Krüger zone on the Bessel ellipsoid."""
    return ["+proj=tmerc", "+algo=poder_engsager", "+lat_0=0", f"+lon_0={3 * zone}", "+k=1",
            f"+x_0={zone * 1000000 + 500000}", "+y_0=0", "+ellps=bessel"]


def read_csv(path):
    """korvan-convert's csv output; a failed line (empty fields) is None."""
    rows = []
    with open(path) as f:
        for line in f:
            fields = line.rstrip("\n").split(",")
            rows.append(tuple(float(v) for v in fields) if fields[0] else None)
    return rows


def read_cct(path):
    with open(path) as f:
        return [tuple(float(v) for v in line.split()[:3]) for line in f]


def in_file_order(per_zone, zones):
    """Merges the per-zone rows of cct back into the order of the whole file."""
    taken = {z: iter(rows) for z, rows in per_zone.items()}
    return [next(taken[z]) for z in zones]
