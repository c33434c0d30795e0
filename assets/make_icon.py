#!/usr/bin/env python3
"""Draws the program's icon as SVG: the waypoint pin with a quadcopter seen from above in its head.

The pin has the bundle picture's shape and colours (a round head over a cone whose sides are
tangent to it); the drawing scales to any size the desktop asks for.
"""

import argparse
import math

SIZE = 64
HEAD_CENTRE = (32.0, 24.0)
HEAD_RADIUS = 21.0
TIP = (32.0, 62.0)
OUTLINE = 2.0

ROTOR_OFFSET = 8.5
ROTOR_RADIUS = 5.0
ARM_WIDTH = 2.6
BODY_RADIUS = 4.0

FILL = "#1e6ee6"
OUTLINE_COLOUR = "#0a328c"
AIRFRAME = "#ffffff"


def pin_path():
    cx, cy = HEAD_CENTRE
    axis = TIP[1] - cy
    half_angle = math.asin(HEAD_RADIUS / axis)
    side = math.sqrt(axis * axis - HEAD_RADIUS * HEAD_RADIUS)
    dx = side * math.sin(half_angle)
    y = TIP[1] - side * math.cos(half_angle)
    r = HEAD_RADIUS
    # From the tip to the right tangent point, over the top of the head to the left one.
    return (f"M {TIP[0]:.2f} {TIP[1]:.2f} L {TIP[0] + dx:.2f} {y:.2f} "
            f"A {r:.2f} {r:.2f} 0 1 0 {TIP[0] - dx:.2f} {y:.2f} Z")


def airframe():
    cx, cy = HEAD_CENTRE
    parts = []
    for sx, sy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        x, y = cx + sx * ROTOR_OFFSET, cy + sy * ROTOR_OFFSET
        parts.append(f'<line x1="{cx}" y1="{cy}" x2="{x}" y2="{y}" stroke="{AIRFRAME}" '
                     f'stroke-width="{ARM_WIDTH}" stroke-linecap="round"/>')
        parts.append(f'<circle cx="{x}" cy="{y}" r="{ROTOR_RADIUS}" fill="none" '
                     f'stroke="{AIRFRAME}" stroke-width="1.6"/>')
        parts.append(f'<circle cx="{x}" cy="{y}" r="1.4" fill="{AIRFRAME}"/>')
    parts.append(f'<circle cx="{cx}" cy="{cy}" r="{BODY_RADIUS}" fill="{AIRFRAME}"/>')
    return "\n  ".join(parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output")
    args = parser.parse_args()
    svg = f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">
  <path d="{pin_path()}" fill="{FILL}" stroke="{OUTLINE_COLOUR}" stroke-width="{OUTLINE}"
        stroke-linejoin="round"/>
  {airframe()}
</svg>
"""
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(svg)


if __name__ == "__main__":
    main()
