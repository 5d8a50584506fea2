#!/usr/bin/env python3
# Makes FogFixtures.h, the expected values of the fog tests, with numpy and scipy as independent
# references: the bit layout from numpy.packbits (little bit order) and the 64-bit words from
# numpy.frombuffer('<u8'); the flood fill from scipy.ndimage.label (4-connected) and
# binary_dilation with a cross. Run from this folder (needs python3-numpy and python3-scipy):
#   python3 make_fixtures.py > FogFixtures.h
import numpy as np
from scipy import ndimage

rng = np.random.default_rng(20261227)
out = ["// Made by make_fixtures.py (numpy packbits, scipy ndimage.label); do not edit.", "#pragma once",
       "#include <cstdint>", "", "namespace fogfix {", ""]

def arr(name, ctype, values):
    body = ", ".join(str(int(v)) for v in values)
    out.append(f"inline constexpr {ctype} {name}[] = {{{body}}};")

def packed(open_grid):
    # open_grid[y, x]; tile id = x + y * side is the row-major index.
    return np.packbits(open_grid.reshape(-1).astype(np.uint8), bitorder="little")

# One-hot grids: which byte and bit each tile lands on.
cases = [(10, 3, 2), (10, 0, 0), (10, 9, 9), (10, 7, 0), (37, 36, 36), (37, 5, 11)]
out.append("struct OneHot { int side, x, y, byteIndex, byteValue; };")
rows = []
for side, x, y in cases:
    g = np.zeros((side, side), bool)
    g[y, x] = True
    b = packed(g)
    (nz,) = np.nonzero(b)
    rows.append(f"{{{side}, {x}, {y}, {int(nz[0])}, {int(b[nz[0]])}}}")
out.append("inline constexpr OneHot kOneHot[] = {" + ", ".join(rows) + "};")
out.append("")

# A random grid of side 37 (1,369 tiles: the last byte is partly padding).
side = 37
g = rng.random((side, side)) < 0.55
b = packed(g)
arr("kRandomSide", "int", [side])
arr("kRandomBytes", "std::uint8_t", b)
arr("kRandomOpen", "std::uint8_t", g.reshape(-1))
padded = np.concatenate([b, np.zeros((-len(b)) % 8, np.uint8)])
arr("kRandomWords", "std::int64_t", np.frombuffer(padded.tobytes(), "<i8"))
out.append("")

# Flood fill: a 128 x 128 grid, 38 % fog; two starts in different regions.
side = 128
open_ = rng.random((side, side)) >= 0.38
labels, _ = ndimage.label(open_)  # the default structure is 4-connected
sizes = np.bincount(labels.reshape(-1))
sizes[0] = 0
big = int(np.argmax(sizes))
other = [l for l in np.argsort(-sizes) if l not in (0, big) and sizes[l] >= 5][0]
def start_of(label):
    ys, xs = np.nonzero(labels == label)
    return int(xs[0]), int(ys[0])
cross = ndimage.generate_binary_structure(2, 1)
def marks(comp):
    m = np.zeros((side, side), np.uint8)
    ring = ndimage.binary_dilation(comp, structure=cross) & ~open_
    m[comp] = 1
    m[ring] = 2
    return m
a, b2 = start_of(big), start_of(other)
first = marks(labels == big)
both = marks((labels == big) | (labels == other))
arr("kFillSide", "int", [side])
out.append(f"inline constexpr int kFillStartA[] = {{{a[0]}, {a[1]}}};")
out.append(f"inline constexpr int kFillStartB[] = {{{b2[0]}, {b2[1]}}};")
arr("kFillBytes", "std::uint8_t", packed(open_))
out.append('inline constexpr const char* kFillFirst = "' + "".join(map(str, first.reshape(-1))) + '";')
out.append('inline constexpr const char* kFillBoth = "' + "".join(map(str, both.reshape(-1))) + '";')
out.append("")
out.append("}  // namespace fogfix")
print("\n".join(out))
