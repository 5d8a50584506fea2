#!/usr/bin/env python3
# Times the fog's flood fill (bench_world_fog_flood, with its bare C++ fill) against scipy's
# ndimage.label on the same 1,000 x 1,000 grid, checks that the region and its border agree with
# scipy's, and prints the ratios. Needs python3-numpy and python3-scipy (scripts/install-deps.sh).
#   python3 bench/world_fog_flood.py [build/release/bench/bench_world_fog_flood]
import json
import statistics
import subprocess
import sys
import time

import numpy as np
from scipy import ndimage

SIDE, SEED = 1000, 0x5EED


def fogged(ids):
    # The splitmix64 hash of bench/world_fog_flood.cpp, in wrapping 64-bit arithmetic.
    with np.errstate(over="ignore"):
        z = ids * np.uint64(0x9E3779B97F4A7C15) + np.uint64(SEED)
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
        z ^= z >> np.uint64(31)
    return z % np.uint64(1000) < np.uint64(380)


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/release/bench/bench_world_fog_flood"
    ids = np.arange(SIDE * SIDE, dtype=np.uint64)
    fog = fogged(ids).reshape(SIDE, SIDE)  # [y, x]: the row-major index is the tile id
    open_ = ~fog
    start = SIDE // 2 + SIDE // 2 * SIDE
    while fog.reshape(-1)[start]:
        start += 1

    # scipy: label the open tiles (4-connected, its default), the same repetitions and timer
    # (thread CPU time) as the C++ side.
    times, labels = [], None
    for _ in range(3):
        ndimage.label(open_)
    for _ in range(15):
        t0 = time.thread_time_ns()
        labels, _ = ndimage.label(open_)
        times.append(time.thread_time_ns() - t0)
    scipy_ns = statistics.median(times)
    region = labels.reshape(-1) == labels.reshape(-1)[start]
    cross = ndimage.generate_binary_structure(2, 1)
    border = ndimage.binary_dilation(region.reshape(SIDE, SIDE), structure=cross) & fog

    out = subprocess.run([binary, "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    run = json.loads(out)["benchmarks"][0]
    checks = {
        "start": (run["start"], start),
        "fog_open": (run["fog_open"], int(region.sum())),
        "fog_border": (run["fog_border"], int(border.sum())),
        "bare_open": (run["bare_open"], int(region.sum())),
        "bare_border": (run["bare_border"], int(border.sum())),
    }
    bad = {k: v for k, v in checks.items() if int(v[0]) != v[1]}
    if bad:
        print("disagree with scipy:", bad)
        return 1
    ours, bare = run["ours_ns"], run["base_ns"]
    print(f"grid {SIDE} x {SIDE}, region {int(region.sum())} tiles, border {int(border.sum())}")
    print(f"fog flood fill   {ours / 1e6:8.3f} ms")
    print(f"bare C++ fill    {bare / 1e6:8.3f} ms   ratio fog/bare  {ours / bare:.2f}")
    print(f"scipy label      {scipy_ns / 1e6:8.3f} ms   ratio fog/scipy {ours / scipy_ns:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
