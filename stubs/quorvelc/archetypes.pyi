"""Type stubs of quorvelc.archetypes, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""

import quorvelc
import quorvelc.types

def fromEntity(entity: quorvelc.types.Entity) -> object:
    """Return QvArchetypeBase instance from `entity`"""
def get(arch: quorvelc.Archetype) -> object:
    """Return QvArchetypeBase instance from `arch`"""
def ls() -> quorvelc.QvArchetypeBases:
    """Return all registered archetypes"""
