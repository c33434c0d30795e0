#!/usr/bin/env python3
"""Draws the waypoint pin: a 44x44 RGBA PNG of a blue map pin whose point is the bottom centre.

The pin is a round head over a cone whose sides are tangent to the head, so the picture can
be anchored at its bottom centre on the waypoint. Edges are antialiased by supersampling.
"""

import argparse
import math
import struct
import zlib

SIZE_PX = 44
SUPERSAMPLES = 8

HEAD_CENTRE = (22.0, 15.5)
HEAD_RADIUS_PX = 13.0
TIP = (22.0, 44.0)
OUTLINE_PX = 1.6
EYE_RADIUS_PX = 5.0

FILL = (30, 110, 230)
OUTLINE = (10, 50, 140)
EYE = (255, 255, 255)


def in_pin(x, y, radius, tip_y):
    cx, cy = HEAD_CENTRE
    if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
        return True
    # Cone from the tip up to the tangent points of the head.
    axis = tip_y - cy
    if axis <= radius or y > tip_y or y < cy:
        return False
    half_angle = math.asin(radius / axis)
    dx, dy = x - TIP[0], tip_y - y
    if dy <= 0:
        return False
    if math.atan2(abs(dx), dy) > half_angle:
        return False
    # Beyond the tangent points the head circle decides.
    return dy <= axis * math.cos(half_angle) ** 2


def shade(x, y):
    """Colour and coverage (0 or 1) of one sample."""
    cx, cy = HEAD_CENTRE
    if not in_pin(x, y, HEAD_RADIUS_PX, TIP[1]):
        return None
    if (x - cx) ** 2 + (y - cy) ** 2 <= EYE_RADIUS_PX ** 2:
        return EYE
    inner_radius = HEAD_RADIUS_PX - OUTLINE_PX
    half_angle = math.asin(HEAD_RADIUS_PX / (TIP[1] - cy))
    inner_tip = TIP[1] - OUTLINE_PX / math.sin(half_angle)
    if in_pin(x, y, inner_radius, inner_tip):
        return FILL
    return OUTLINE


def render():
    rows = []
    n = SUPERSAMPLES
    for py in range(SIZE_PX):
        row = bytearray([0])  # PNG filter type: none
        for px in range(SIZE_PX):
            r = g = b = covered = 0
            for sy in range(n):
                for sx in range(n):
                    colour = shade(px + (sx + 0.5) / n, py + (sy + 0.5) / n)
                    if colour:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        covered += 1
            if covered:
                # Straight (not premultiplied) alpha, as PNG stores it.
                row += bytes((r // covered, g // covered, b // covered,
                              round(255 * covered / (n * n))))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(tag, data):
    return (struct.pack(">I", len(data)) + tag + data
            + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output")
    args = parser.parse_args()
    header = struct.pack(">IIBBBBB", SIZE_PX, SIZE_PX, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
           + chunk(b"IDAT", zlib.compress(render(), 9)) + chunk(b"IEND", b""))
    with open(args.output, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
