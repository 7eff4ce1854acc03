#!/usr/bin/env python3
"""Writes the built-in human figure as the zip archive the core embeds as "human.zip".

    human_figure.py <output.zip>

The figure is a standing person in centimetres, Y up, feet on y = 0, facing +Z, symmetric about x = 0 and 182 tall,
made of overlapping capsules and ellipsoids (head, neck, chest, belly, shoulders, arms, hands, legs, feet). The
archive holds "human.obj" (positions, normals and one group of triangles of one material) and "human.mtl", DEFLATE
compressed with fixed time stamps, so the same generator always writes the same bytes.
"""
import math
import os
import sys
import tempfile
import zipfile

MATERIAL = "skin"
# The OBJ names its library by another name than its archive member: the core hands the text over directly.
LIBRARY = "figure.mtl"


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalised(a):
    length = math.sqrt(dot(a, a))
    return scale(a, 1.0 / length)


class Part:
    """A capsule between two points whose round ends and cross-section are stretched into ellipses: radii
    (across, along, depth) in the frame of its axis. Equal points make an ellipsoid."""

    def __init__(self, start, end, radii, hemisphere_rings=8, segments=24):
        self.start, self.end, self.radii = start, end, radii
        self.hemisphere_rings, self.segments = hemisphere_rings, segments

    def mirrored(self):
        flip = lambda p: (-p[0], p[1], p[2])
        return Part(flip(self.start), flip(self.end), self.radii, self.hemisphere_rings, self.segments)

    def frame(self):
        axis = sub(self.end, self.start)
        along = normalised(axis) if dot(axis, axis) > 0 else (0.0, 1.0, 0.0)
        # "across" stays as close to X as the axis allows, so that mirrored parts have mirrored frames.
        reference = (1.0, 0.0, 0.0) if abs(along[0]) < 0.9 else (0.0, 0.0, 1.0)
        across = normalised(sub(reference, scale(along, dot(reference, along))))
        depth = cross(across, along)
        return across, along, depth

    def rings(self):
        """(centre, angle) of every ring from the bottom end to the top end. A capsule has an equator at each end of
        its straight part; an ellipsoid has one."""
        step = (math.pi / 2) / self.hemisphere_rings
        lower = [(self.start, -math.pi / 2 + k * step) for k in range(1, self.hemisphere_rings + 1)]
        first = 1 if self.start == self.end else 0
        upper = [(self.end, k * step) for k in range(first, self.hemisphere_rings)]
        return lower + upper

    def build(self, mesh):
        across, along, depth = self.frame()
        ra, rl, rd = self.radii

        def point(centre, n_across, n_along, n_depth):
            offset = add(add(scale(across, ra * n_across), scale(along, rl * n_along)), scale(depth, rd * n_depth))
            # The normal of a stretched sphere is its unit normal divided by the stretch, per axis.
            normal = add(add(scale(across, n_across / ra), scale(along, n_along / rl)), scale(depth, n_depth / rd))
            return mesh.vertex(add(centre, offset), normalised(normal))

        bottom = point(self.start, 0.0, -1.0, 0.0)
        rings = []
        for centre, angle in self.rings():
            c, s = math.cos(angle), math.sin(angle)
            ring = []
            for j in range(self.segments):
                phi = 2 * math.pi * j / self.segments
                ring.append(point(centre, c * math.cos(phi), s, c * math.sin(phi)))
            rings.append(ring)
        top = point(self.end, 0.0, 1.0, 0.0)

        n = self.segments
        for j in range(n):
            mesh.triangle(bottom, rings[0][j], rings[0][(j + 1) % n])
        for low, high in zip(rings, rings[1:]):
            for j in range(n):
                k = (j + 1) % n
                mesh.triangle(low[j], high[j], high[k])
                mesh.triangle(low[j], high[k], low[k])
        for j in range(n):
            mesh.triangle(top, rings[-1][(j + 1) % n], rings[-1][j])


class Mesh:
    def __init__(self):
        self.positions, self.normals, self.faces = [], [], []

    def vertex(self, position, normal):
        self.positions.append(position)
        self.normals.append(normal)
        return len(self.positions) - 1

    def triangle(self, a, b, c):
        # Counter-clockwise seen from outside: the face turns the way its corners' normals point.
        p = self.positions
        turn = cross(sub(p[b], p[a]), sub(p[c], p[a]))
        if dot(turn, add(add(self.normals[a], self.normals[b]), self.normals[c])) < 0:
            b, c = c, b
        self.faces.append((a, b, c))


def figure():
    """The parts of the figure; those on one side are mirrored onto the other."""
    middle = [
        Part((0.0, 170.0, 1.0), (0.0, 170.0, 1.0), (8.5, 12.0, 10.0), hemisphere_rings=12, segments=32),  # head
        Part((0.0, 148.0, 0.0), (0.0, 160.0, 0.0), (5.5, 5.5, 5.5)),  # neck
        Part((0.0, 122.0, 0.0), (0.0, 138.0, 0.0), (16.0, 12.0, 10.5), segments=32),  # chest
        Part((0.0, 98.0, 0.0), (0.0, 108.0, 0.0), (14.5, 10.0, 10.0), segments=32),  # belly and hips
    ]
    side = [
        Part((16.5, 146.0, 0.0), (16.5, 146.0, 0.0), (6.5, 6.5, 6.5)),  # shoulder
        Part((19.0, 145.0, 0.0), (22.0, 119.0, -1.0), (4.8, 4.8, 4.8)),  # upper arm
        Part((22.0, 119.0, -1.0), (25.0, 94.0, 2.0), (3.9, 3.9, 3.9)),  # forearm
        Part((25.5, 90.0, 2.5), (26.5, 84.0, 3.0), (2.2, 4.0, 4.2)),  # hand
        Part((9.5, 92.0, 0.0), (10.5, 50.0, 0.5), (7.5, 7.5, 7.5)),  # thigh
        Part((10.5, 50.0, 0.5), (11.0, 10.0, -1.0), (5.2, 5.2, 5.2)),  # shin
        Part((11.0, 4.0, -3.5), (11.5, 4.0, 16.0), (4.5, 4.0, 4.0)),  # foot, its sole on y = 0
    ]
    return middle + side + [part.mirrored() for part in side]


def obj_text(mesh):
    lines = [
        "# Built-in human figure: centimetres, Y up, feet on y = 0, facing +Z.",
        "mtllib " + LIBRARY,
    ]
    lines += ["v %.4f %.4f %.4f" % p for p in mesh.positions]
    lines += ["vn %.4f %.4f %.4f" % n for n in mesh.normals]
    lines += ["g human", "usemtl " + MATERIAL]
    lines += ["f %d//%d %d//%d %d//%d" % (a + 1, a + 1, b + 1, b + 1, c + 1, c + 1) for a, b, c in mesh.faces]
    return "\n".join(lines) + "\n"


def mtl_text():
    return "\n".join([
        "newmtl " + MATERIAL,
        "Ka 0.0 0.0 0.0",
        "Kd 0.5 0.5 0.5",
        "Ks 0.0 0.0 0.0",
        "Ns 10.0",
        "d 1.0",
        "illum 1",
    ]) + "\n"


def write_archive(path, members):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    # Written beside the target and renamed, so an interrupted build never leaves half an archive behind.
    handle, temporary = tempfile.mkstemp(dir=folder, suffix=".tmp")
    try:
        with os.fdopen(handle, "wb") as stream, zipfile.ZipFile(stream, "w") as archive:
            for name, text in members:
                info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
                info.compress_type = zipfile.ZIP_DEFLATED
                info.external_attr = 0o644 << 16
                archive.writestr(info, text.encode("ascii"), compresslevel=9)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main(arguments):
    if len(arguments) != 1:
        sys.stderr.write("usage: human_figure.py <output.zip>\n")
        return 2
    mesh = Mesh()
    for part in figure():
        part.build(mesh)
    write_archive(arguments[0], [("human.obj", obj_text(mesh)), ("human.mtl", mtl_text())])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
