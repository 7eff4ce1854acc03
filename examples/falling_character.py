# A limp character made of markers falls onto the floor. Run it with: build/quorvelpy examples/falling_character.py
# It simulates 200 frames and writes falling_character.json next to this file: one object per frame, each marker's
# name mapped to its position (centimetres) and rotation (quaternion x, y, z, w).
import json
import math
import os
import time

import quorvelc as qv
from quorvelc import types as T


def lowest_point(matrix, bone, radius, across, size):
    """The exact lowest point of a body: a box's lowest corner, or a capsule's lowest axis end less its radius."""
    half = max(abs(bone) - 2 * radius, 0) / 2 if bone else across / 2
    points = [(x * size[0] / 2, (y - 1) * size[1] / 2, (z + 0.5) * size[2] / 2) for x in (-1, 1) for y in (-1, 1) for
              z in (-1, 1)] if size else [(0, bone / 2 + s * half, 0) if bone else (s * half, 0, 0) for s in (-1, 1)]
    return min(qv.math.transformPoint(matrix, T.Vector(*p)).y for p in points) - (0 if size else radius)


scene, props = qv.scene, qv.properties
host = qv.host.getInterface()
host.setPlaybackRate(60)  # frames per second; the playback range holds frames 0 to 300
host.setPlaybackRange(0, 300, 0, 300)
solver = scene.create(qv.kSolver, "solver")  # lengths in centimetres, Y up; the floor is off unless asked for
props.setBoolean(solver, "floorEnabled", True)
scene.setCurrent(solver)

# Each body is a marker at its joint. A capsule runs along the bone to the next joint (bone < 0: downwards) or lies
# across the body (bone 0); capsules lie along their marker's X axis, so upright bones turn theirs about Z. Feet
# are boxes flat on the floor, reaching forward. One collision group: bodies that overlap do not push apart.
# name, parent, joint position (x, y, z), bone, capsule radius, capsule length across, box size
BODIES = [
    ("hip", None, (0, 100, 0), 0, 10, 14, None),
    ("chest", "hip", (0, 106, 0), 36, 11, 0, None),
    ("head", "chest", (0, 146, 0), 20, 9, 0, None),
    ("leftThigh", "hip", (-10, 96, 0), -44, 7, 0, None),
    ("leftShin", "leftThigh", (-10, 52, 0), -43, 5.5, 0, None),
    ("leftFoot", "leftShin", (-10, 9, 0), 0, 0, 0, (10, 9, 26)),
    ("rightThigh", "hip", (10, 96, 0), -44, 7, 0, None),
    ("rightShin", "rightThigh", (10, 52, 0), -43, 5.5, 0, None),
    ("rightFoot", "rightShin", (10, 9, 0), 0, 0, 0, (10, 9, 26)),
]
DROP = 30.0  # how far above its standing height the character starts


markers: dict[str, T.Entity] = {}
for name, parent, (x, y, z), bone, radius, across, size in BODIES:
    marker = scene.create(qv.kMarker, name)
    pose = T.Matrix.fromTranslation(T.Vector(x, y + DROP, z))
    props.setMatrix(marker, "inputMatrix", pose)
    props.setMatrix(marker, "restMatrix", pose)
    if size is not None:  # a foot: below the ankle, a quarter of its length forward
        props.setField(marker, "shapeType", "Box")
        props.setLinear3(marker, "shapeExtents", T.Vector(*size))
        props.setLinear3(marker, "shapeOffset", T.Vector(0, -size[1] / 2, size[2] / 4))
    else:
        props.setField(marker, "shapeType", "Capsule")
        props.setLinear(marker, "shapeRadius", radius)
        props.setLinear(marker, "shapeLength", max(abs(bone) - 2 * radius, 0) if bone else across)
        props.setLinear3(marker, "shapeOffset", T.Vector(0, bone / 2, 0))
        props.setAngular3(marker, "shapeRotation", T.Euler(0, 0, math.pi / 2 if bone else 0))
    props.setInteger(marker, "collisionGroup", 1)
    props.setField(marker, "inputType", "Simulated")
    scene.assign(marker, solver)
    if parent is not None:
        scene.setParent(marker, markers[parent])
    markers[name] = marker
# Each frame: move the host's time, then read the solver's "startState", which makes it compute that frame.
frames, started, speed, fastest = [], time.perf_counter(), {"hip": 0.0}, "hip"  # speeds at the last progress line
for frame in range(1, 201):
    host.setAbsoluteFrame(frame)
    props.getInteger(solver, "startState")
    poses = {name: scene.outputMatrix(marker, solver) for name, marker in markers.items()}
    frames.append({name: {"position": list(m.translation()), "rotation": list(m.rotation().vector) + [
        m.rotation().scalar]} for name, m in poses.items()})
    if frame % 20 == 0:
        before, now = frames[-2], frames[-1]  # speeds from the last frame's step, at 60 frames per second
        speed = {n: math.dist(before[n]["position"], now[n]["position"]) * 60 for n in now}
        fastest = max(speed, key=lambda n: speed[n])
        lowest = min(lowest_point(poses[n], bone, r, across, size) for n, _, _, bone, r, across, size in BODIES)
        hip, first = now["hip"]["position"], frames[0]["hip"]["position"]  # drift: over the floor since frame 1
        print("frame %3d  %6.2f ms per frame; hip %5.1f cm, lowest point %5.1f cm, drift %4.1f cm, fastest %6.1f"
              " cm/s (%s)" % (frame, (time.perf_counter() - started) * 50, hip[1], lowest,
                              math.hypot(hip[0] - first[0], hip[2] - first[2]), speed[fastest], fastest))
        started = time.perf_counter()
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "falling_character.json"), "w") as file:
    json.dump(frames, file)
print("the character %s" % ("rests" if speed[fastest] < 2.0 else "is still moving"))
