#!/usr/bin/env python3
"""Writes src/app/assets/shadow/card.png: the soft shadow under the cards, as a
nine-patch for a BorderImage (corners kept, edges and middle stretched).

The shadow of a rectangle with corners of RADIUS, blurred with a Gaussian of
SIGMA: its alpha at a point is the peak times the fall-off of the distance to
the rectangle. Standard library only; run from the repository root."""
import math
import struct
import zlib
from pathlib import Path

RADIUS = 4      # corner radius of the cards
SPREAD = 10     # pixels of shadow beyond the card's edge
SIGMA = 4.0
PEAK = 0.22     # alpha right at the edge
SIDE = 2 * (SPREAD + RADIUS) + 2   # the middle stretch is 2 pixels


def alpha_at(x, y):
    # Distance from the pixel centre to the rounded rectangle inset by SPREAD.
    lo, hi = SPREAD + RADIUS, SIDE - SPREAD - RADIUS
    cx = min(max(x + 0.5, lo), hi)
    cy = min(max(y + 0.5, lo), hi)
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) - RADIUS
    if d <= 0:
        return PEAK
    return PEAK * math.exp(-(d * d) / (2 * SIGMA * SIGMA))


def png(width, height, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


rows = []
for y in range(SIDE):
    row = []
    for x in range(SIDE):
        row += [0, 0, 0, round(255 * alpha_at(x, y))]
    rows.append(row)
out = Path("src/app/assets/shadow/card.png")
out.parent.mkdir(parents=True, exist_ok=True)
out.write_bytes(png(SIDE, SIDE, rows))
print(out, SIDE, "x", SIDE, "border", SPREAD + RADIUS)
