#!/usr/bin/env python3
"""Writes the airframe model: a small X-layout quadcopter as OBJ + MTL.

Frame: metres, +Y up, -Z the nose (the kit turns -Z to north at heading 0). The two front
arms and a nose block are red so the heading reads from any side; the rotor discs are
translucent. Every face is wound counter-clockwise seen from outside, with flat normals.

The parts keep a small quadcopter's proportions and are written SIZE times larger: the program
draws the model at scale 5, and from its start camera 1 km up it then spans about 14 px side
to side and 17 px rotor tip to rotor tip at 1280x800, where a true-sized one would be 3 px.
"""

import argparse
import math
import os

SEGMENTS = 20
SIZE = 5.6

BODY_HALF_M = (0.09, 0.03, 0.11)       # x, y, z half sizes
ARM_REACH_M = 0.22                     # motor centre distance from the body centre
ARM_HALF_WIDTH_M = 0.014
ARM_HALF_HEIGHT_M = 0.01
MOTOR_RADIUS_M = 0.026
MOTOR_HEIGHT_M = 0.045
ROTOR_RADIUS_M = 0.095
ROTOR_THICKNESS_M = 0.004

MATERIALS = {
    "body": ((0.22, 0.24, 0.27), 1.0),
    "arm": ((0.55, 0.57, 0.60), 1.0),
    "nose": ((0.85, 0.10, 0.08), 1.0),
    "motor": ((0.08, 0.08, 0.09), 1.0),
    "rotor": ((0.85, 0.88, 0.92), 0.45),
}


class Mesh:
    def __init__(self):
        self.vertices = []
        self.normals = []
        self.groups = []  # (name, material, [faces]); a face is [(vertex, normal)]

    def group(self, name, material):
        self.groups.append((name, material, []))

    def face(self, points):
        a, b, c = points[0], points[1], points[2]
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in n)) or 1.0
        self.normals.append([x / length for x in n])
        normal = len(self.normals)
        face = []
        for p in points:
            self.vertices.append(p)
            face.append((len(self.vertices), normal))
        self.groups[-1][2].append(face)

    def box(self, centre, half, yaw=0.0):
        """An axis box turned by yaw (radians, about +Y)."""
        cs, sn = math.cos(yaw), math.sin(yaw)

        def corner(sx, sy, sz):
            x, y, z = sx * half[0], sy * half[1], sz * half[2]
            return (centre[0] + cs * x + sn * z, centre[1] + y, centre[2] - sn * x + cs * z)

        c = {(sx, sy, sz): corner(sx, sy, sz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)}
        self.face([c[-1, -1, 1], c[1, -1, 1], c[1, 1, 1], c[-1, 1, 1]])      # +z
        self.face([c[1, -1, -1], c[-1, -1, -1], c[-1, 1, -1], c[1, 1, -1]])  # -z
        self.face([c[1, -1, 1], c[1, -1, -1], c[1, 1, -1], c[1, 1, 1]])      # +x
        self.face([c[-1, -1, -1], c[-1, -1, 1], c[-1, 1, 1], c[-1, 1, -1]])  # -x
        self.face([c[-1, 1, 1], c[1, 1, 1], c[1, 1, -1], c[-1, 1, -1]])      # +y
        self.face([c[-1, -1, -1], c[1, -1, -1], c[1, -1, 1], c[-1, -1, 1]])  # -y

    def cylinder(self, centre, radius, bottom, top):
        ring = [(centre[0] + radius * math.cos(2 * math.pi * i / SEGMENTS),
                 centre[2] + radius * math.sin(2 * math.pi * i / SEGMENTS))
                for i in range(SEGMENTS)]
        for i in range(SEGMENTS):
            (x0, z0), (x1, z1) = ring[i], ring[(i + 1) % SEGMENTS]
            self.face([(x0, bottom, z0), (x0, top, z0), (x1, top, z1), (x1, bottom, z1)])
        self.face([(x, top, z) for x, z in reversed(ring)])
        self.face([(x, bottom, z) for x, z in ring])


def build():
    mesh = Mesh()
    mesh.group("body", "body")
    mesh.box((0.0, 0.0, 0.0), BODY_HALF_M)
    mesh.group("nose", "nose")
    mesh.box((0.0, 0.01, -BODY_HALF_M[2] - 0.03), (0.06, 0.03, 0.03))

    top = BODY_HALF_M[1]
    for index, (sx, sz) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)]):
        front = sz < 0
        yaw = math.atan2(sx, sz)
        mx = sx * ARM_REACH_M / math.sqrt(2)
        mz = sz * ARM_REACH_M / math.sqrt(2)
        mesh.group(f"arm{index}", "nose" if front else "arm")
        mesh.box((mx / 2, 0.0, mz / 2), (ARM_HALF_WIDTH_M, ARM_HALF_HEIGHT_M, ARM_REACH_M / 2),
                 yaw)
        mesh.group(f"motor{index}", "motor")
        mesh.cylinder((mx, 0.0, mz), MOTOR_RADIUS_M, -ARM_HALF_HEIGHT_M,
                      top + MOTOR_HEIGHT_M - BODY_HALF_M[1])
        mesh.group(f"rotor{index}", "rotor")
        disc_bottom = top + MOTOR_HEIGHT_M - BODY_HALF_M[1] + 0.004
        mesh.cylinder((mx, 0.0, mz), ROTOR_RADIUS_M, disc_bottom, disc_bottom + ROTOR_THICKNESS_M)
    return mesh


def write(mesh, obj_path):
    mtl_name = os.path.splitext(os.path.basename(obj_path))[0] + ".mtl"
    with open(obj_path, "w", encoding="ascii") as f:
        f.write("# Quadcopter airframe: metres, +Y up, -Z nose.\n")
        f.write(f"mtllib {mtl_name}\n")
        for v in mesh.vertices:
            f.write("v {:.5f} {:.5f} {:.5f}\n".format(*(SIZE * c for c in v)))
        for n in mesh.normals:
            f.write("vn {:.5f} {:.5f} {:.5f}\n".format(*n))
        for name, material, faces in mesh.groups:
            f.write(f"o {name}\nusemtl {material}\n")
            for face in faces:
                f.write("f " + " ".join(f"{v}//{n}" for v, n in face) + "\n")
    with open(os.path.join(os.path.dirname(obj_path), mtl_name), "w", encoding="ascii") as f:
        for name, (colour, opacity) in MATERIALS.items():
            f.write(f"newmtl {name}\n")
            f.write("Ka {:.3f} {:.3f} {:.3f}\n".format(*(c * 0.3 for c in colour)))
            f.write("Kd {:.3f} {:.3f} {:.3f}\n".format(*colour))
            f.write("Ks 0.200 0.200 0.200\nNs 20\n")
            f.write(f"d {opacity:.2f}\nillum 2\n\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output", help="path of the .obj; the .mtl is written beside it")
    args = parser.parse_args()
    write(build(), args.output)


if __name__ == "__main__":
    main()
