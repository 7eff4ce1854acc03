# A character made of markers falls onto the floor. Run it with: build/quorvelpy examples/falling_character.py
# It simulates 200 frames and writes falling_character.json next to this file: one object per frame, each marker's
# name mapped to its position (centimetres) and rotation (quaternion x, y, z, w).
import json
import os
import time

import quorvelc as qv
from quorvelc import types as T

scene, props = qv.scene, qv.properties
host = qv.host.getInterface()

# The host owns time: 60 frames per second, frames 0 to 300.
host.setPlaybackRate(60)
host.setPlaybackRange(0, 300, 0, 300)

# A solver is one simulated scene. Lengths are centimetres and Y is up; the floor is off unless asked for.
solver = scene.create(qv.kSolver, "solver")
props.setBoolean(solver, "floorEnabled", True)
scene.setCurrent(solver)

# Each body is a marker: a capsule hanging from its joint (offset below it), parented to the body above.
# name, parent, joint position (x, y, z), capsule length, capsule radius
BODIES = [
    ("hip", None, (0, 100, 0), 8, 12),
    ("chest", "hip", (0, 112, 0), 20, 11),
    ("head", "chest", (0, 150, 0), 6, 9),
    ("leftThigh", "hip", (-10, 92, 0), 36, 7),
    ("leftShin", "leftThigh", (-10, 48, 0), 34, 5.5),
    ("rightThigh", "hip", (10, 92, 0), 36, 7),
    ("rightShin", "rightThigh", (10, 48, 0), 34, 5.5),
]
DROP = 30.0  # how far above its standing height the character starts

markers: dict[str, T.Entity] = {}
for name, parent, (x, y, z), length, radius in BODIES:
    marker = scene.create(qv.kMarker, name)
    pose = T.Matrix.fromTranslation(T.Vector(x, y + DROP, z))
    props.setMatrix(marker, "inputMatrix", pose)
    props.setMatrix(marker, "restMatrix", pose)
    props.setField(marker, "shapeType", "Capsule")
    props.setLinear(marker, "shapeLength", length)
    props.setLinear(marker, "shapeRadius", radius)
    # The chest and head stand up from their joints; the legs hang down from theirs.
    up = 1 if name in ("chest", "head") else -1
    offset = 0 if parent is None else up * (length / 2 + radius)
    props.setLinear3(marker, "shapeOffset", T.Vector(0, offset, 0))
    props.setField(marker, "inputType", "Simulated")
    scene.assign(marker, solver)
    if parent is not None:
        scene.setParent(marker, markers[parent])
    markers[name] = marker


def pose_of(marker):
    """The simulated pose of a marker at the solver's current frame, as JSON-ready lists."""
    matrix = scene.outputMatrix(marker, solver)
    position, rotation = matrix.translation(), matrix.rotation()
    return {"position": [position.x, position.y, position.z],
            "rotation": [rotation.vector.x, rotation.vector.y, rotation.vector.z, rotation.scalar]}


# Each frame: move the host's time, then read the solver's "startState", which makes it compute that frame.
frames, started = [], time.perf_counter()
for frame in range(1, 201):
    host.setAbsoluteFrame(frame)
    props.getInteger(solver, "startState")
    frames.append({name: pose_of(marker) for name, marker in markers.items()})
    if frame % 20 == 0:
        now = time.perf_counter()
        print("frame %3d  %6.2f ms per frame" % (frame, (now - started) * 1000 / 20))
        started = now

output = os.path.join(os.path.dirname(os.path.abspath(__file__)), "falling_character.json")
with open(output, "w", encoding="utf-8") as file:
    json.dump(frames, file)
print("hip height at the end: %.1f cm; poses written to %s" % (frames[-1]["hip"]["position"][1], output))
