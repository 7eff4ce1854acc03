# A character hangs from one hand, held in place by a pin constraint while gravity pulls the rest of it down.
# Run it with: build/quorvelpy examples/pinned_character.py
# It writes pinned_character.json next to this file: per frame, each marker's position and rotation (x, y, z, w).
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

PIN = (18, 200, 0)  # where the pin holds the hand: where the hand starts
# name, parent, joint position, capsule length, capsule radius, direction the capsule runs from its joint (+1 up,
# -1 down). The right arm is raised above the head: the character starts as it will hang.
BODIES = [
    ("hip", None, (0, 100, 0), 8, 12, 0),
    ("chest", "hip", (0, 112, 0), 20, 11, 1),
    ("head", "chest", (0, 150, 0), 6, 9, 1),
    ("rightUpperArm", "chest", (18, 140, 0), 22, 5, 1),
    ("rightForearm", "rightUpperArm", (18, 172, 0), 20, 4, 1),
    ("rightHand", "rightForearm", PIN, 2, 4, 1),
    ("leftThigh", "hip", (-10, 92, 0), 36, 7, -1),
    ("leftShin", "leftThigh", (-10, 48, 0), 34, 5.5, -1),
    ("rightThigh", "hip", (10, 92, 0), 36, 7, -1),
    ("rightShin", "rightThigh", (10, 48, 0), 34, 5.5, -1),
]

markers: dict[str, T.Entity] = {}
for name, parent, (x, y, z), length, radius, direction in BODIES:
    marker = scene.create(qv.kMarker, name)
    pose = T.Matrix.fromTranslation(T.Vector(x, y, z))
    props.setMatrix(marker, "inputMatrix", pose)
    props.setMatrix(marker, "restMatrix", pose)
    props.setField(marker, "shapeType", "Capsule")
    props.setLinear(marker, "shapeLength", length)
    props.setLinear(marker, "shapeRadius", radius)
    props.setLinear3(marker, "shapeOffset", T.Vector(0, direction * (length / 2 + radius), 0))
    # A capsule lies along its marker's X axis: the pelvis across the body, every other one turned onto its bone.
    props.setAngular3(marker, "shapeRotation", T.Euler(0, 0, math.pi / 2 if direction else 0))
    props.setInteger(marker, "collisionGroup", 1)  # one group: bodies that overlap unjointed do not push apart
    props.setField(marker, "inputType", "Simulated")
    scene.assign(marker, solver)
    if parent is not None:
        scene.setParent(marker, markers[parent])
    markers[name] = marker

# The pin: a constraint whose child is the hand, pulled to a target in the world (it has no parent marker).
pin = scene.create(qv.kPinConstraint, "handPin")
scene.connect(markers["rightHand"], "startState", pin, "childMarker")
props.setMatrix(pin, "targetMatrix", T.Matrix.fromTranslation(T.Vector(*PIN)))
# The pin is an acceleration spring on the hand, which carries the whole body: at the default stiffness (1) it would
# sag by the body's mass over the hand's times g / 10^4, about 14 cm; a hundred times stiffer, under 2 mm.
props.setScalar(pin, "linearStiffness", 100)
scene.assign(pin, solver)

frames, started = [], time.perf_counter()
for frame in range(1, 201):
    host.setAbsoluteFrame(frame)
    props.getInteger(solver, "startState")  # reading the solver's start state computes the frame
    outputs = {name: scene.outputMatrix(marker, solver) for name, marker in markers.items()}
    frames.append({name: {"position": list(m.translation()), "rotation": list(m.rotation().vector) + [
        m.rotation().scalar]} for name, m in outputs.items()})
    if frame % 20 == 0:  # speeds from the last frame's step; drift: the hip over the floor since frame 1
        before, now, first = frames[-2], frames[-1], frames[0]["hip"]["position"]
        speed = {n: math.dist(before[n]["position"], now[n]["position"]) * 60 for n in now}
        fastest, hip = max(speed, key=lambda n: speed[n]), now["hip"]["position"]
        # The exact lowest point: each capsule's lowest axis end less its radius (its marker's frame turned).
        lowest = min(qv.math.transformPoint(outputs[n], T.Vector(0, d * (l / 2 + r) + s * l / 2, 0) if d else T.Vector(
            s * l / 2, 0, 0)).y - r for n, _, _, l, r, d in BODIES for s in (-1, 1))
        print("frame %3d  %6.2f ms per frame; hip %5.1f cm, lowest point %5.1f cm, drift %4.1f cm, fastest %6.1f"
              " cm/s (%s)" % (frame, (time.perf_counter() - started) * 50, hip[1], lowest,
                              math.hypot(hip[0] - first[0], hip[2] - first[2]), speed[fastest], fastest))
        started = time.perf_counter()

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "pinned_character.json"), "w") as file:
    json.dump(frames, file)
hand = frames[-1]["rightHand"]["position"]
print("hand at the end: %.1f, %.1f, %.1f; pinned at %s" % (hand[0], hand[1], hand[2], PIN))
