"""Type stubs of quorvelc.geometry, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""

import quorvelc.types

def Capsule(hemisphereRings: int = ..., cylinderRings: int = ..., segments: int = ..., halfHeight: float = ...) -> quorvelc.types.Mesh: ...
def Cube() -> quorvelc.types.Mesh:
    """A unit-length cube"""
def Human() -> quorvelc.types.Mesh:
    """A vanilla human, 180 cm tall"""
def Sphere(rings: int = ..., segments: int = ...) -> quorvelc.types.Mesh: ...
