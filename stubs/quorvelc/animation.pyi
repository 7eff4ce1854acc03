"""Type stubs of quorvelc.animation, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""

import quorvelc.types

def evaluate(scene: quorvelc.types.Entity, frame: int) -> dict:
    """Each animated Marker at an absolute `frame`, as {entity: matrix}"""
def getMatrix(entity: quorvelc.types.Entity, scene: quorvelc.types.Entity) -> quorvelc.types.Matrix: ...
