# A character follows keyed animation: its hip is animated, its legs are simulated and driven towards the keys.
# Run it with: build/quorvelpy examples/animated_character.py
# It writes animated_character.json next to this file: per frame, each marker's position and rotation (x, y, z, w).
import json
import math
import os
import time

import quorvelc as qv
from quorvelc import types as T

scene, props = qv.scene, qv.properties
host = qv.host.getInterface()
host.setPlaybackRate(60)  # frames per second; the playback range holds frames 0 to 300
host.setPlaybackRange(0, 300, 0, 300)
solver = scene.create(qv.kSolver, "solver")  # lengths in centimetres, Y up, no floor
scene.setCurrent(solver)

# name, parent, joint position relative to the parent's joint, capsule length, capsule radius
BODIES = [
    ("hip", None, (0, 100, 0), 8, 12),
    ("leftThigh", "hip", (-10, -8, 0), 36, 7),
    ("leftShin", "leftThigh", (0, -44, 0), 34, 5.5),
    ("rightThigh", "hip", (10, -8, 0), 36, 7),
    ("rightShin", "rightThigh", (0, -44, 0), 34, 5.5),
]
# The keys: frame, hip forward (Z, cm), left thigh swing (degrees about X); the right thigh swings opposite.
KEYS = [(0, 0, 0), (50, 25, 25), (100, 50, -25), (150, 75, 25), (200, 100, 0)]


def keyed_poses(frame):
    """World matrices of every body at a frame, keys interpolated linearly: each joint turned, then carried by its
    parent."""
    (f0, z0, a0), (f1, z1, a1) = next((a, b) for a, b in zip(KEYS, KEYS[1:]) if frame <= b[0])
    t = (frame - f0) / (f1 - f0)
    forward, swing = z0 + (z1 - z0) * t, math.radians(a0 + (a1 - a0) * t)
    turn = {"leftThigh": swing, "rightThigh": -swing}
    poses = {}
    for name, parent, (x, y, z), _, _ in BODIES:
        local = T.Matrix.fromTranslation(T.Vector(x, y, z + (forward if parent is None else 0)))
        local = local * T.Matrix.fromAngleAxis(turn.get(name, 0.0), T.Vector(1, 0, 0))
        poses[name] = local if parent is None else poses[parent] * local
    return poses


markers: dict[str, T.Entity] = {}
start = keyed_poses(0)
for name, parent, _, length, radius in BODIES:
    marker = scene.create(qv.kMarker, name)
    props.setMatrix(marker, "inputMatrix", start[name])
    props.setMatrix(marker, "restMatrix", start[name])
    props.setField(marker, "shapeType", "Capsule")
    props.setLinear(marker, "shapeLength", length)
    props.setLinear(marker, "shapeRadius", radius)
    props.setLinear3(marker, "shapeOffset", T.Vector(0, 0 if parent is None else -(length / 2 + radius), 0))
    # A capsule lies along its marker's X axis: the pelvis across the body, the legs turned down their bones.
    props.setAngular3(marker, "shapeRotation", T.Euler(0, 0, 0 if parent is None else math.pi / 2))
    props.setInteger(marker, "collisionGroup", 1)  # one group: the thighs and the pelvis overlap, unjointed
    # The hip plays its keys exactly; every other body is simulated, its drive pulling it to its keyed pose.
    props.setField(marker, "inputType", "Animated" if parent is None else "Simulated")
    props.setBoolean(marker, "useStrength", True)
    props.setScalar(marker, "angularStiffness", 1.0)
    scene.assign(marker, solver)
    if parent is not None:
        scene.setParent(marker, markers[parent])
    markers[name] = marker

frames, started = [], time.perf_counter()
for frame in range(1, 201):
    for name, pose in keyed_poses(frame).items():  # this frame's animation, played as a host plays it
        props.setMatrix(markers[name], "inputMatrix", pose)
    host.setAbsoluteFrame(frame)
    props.getInteger(solver, "startState")  # reading the solver's start state computes the frame
    outputs = {name: scene.outputMatrix(marker, solver) for name, marker in markers.items()}
    frames.append({name: {"position": list(m.translation()), "rotation": list(m.rotation().vector) + [
        m.rotation().scalar]} for name, m in outputs.items()})
    if frame % 20 == 0:  # speeds from the last frame's step; drift: the hip over the floor since frame 1
        before, now, first = frames[-2], frames[-1], frames[0]["hip"]["position"]
        speed = {n: math.dist(before[n]["position"], now[n]["position"]) * 60 for n in now}
        fastest, hip = max(speed, key=lambda n: speed[n]), now["hip"]["position"]
        lowest = min(qv.math.transformPoint(outputs[n], T.Vector(0, s * l / 2 - l / 2 - r, 0) if p else T.Vector(
            s * l / 2, 0, 0)).y - r for n, p, _, l, r in BODIES for s in (-1, 1))  # capsule ends less the radius
        print("frame %3d  %6.2f ms per frame; hip %5.1f cm, lowest point %5.1f cm, drift %4.1f cm, fastest %6.1f"
              " cm/s (%s)" % (frame, (time.perf_counter() - started) * 50, hip[1], lowest,
                              math.hypot(hip[0] - first[0], hip[2] - first[2]), speed[fastest], fastest))
        started = time.perf_counter()

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "animated_character.json"), "w") as file:
    json.dump(frames, file)
