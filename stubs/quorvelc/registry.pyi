"""Type stubs of quorvelc.registry, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""

import quorvelc
import quorvelc.types
from typing import List

def alive() -> int:
    """The number of active entities"""
def archetype(entity: quorvelc.types.Entity, /) -> quorvelc.Archetype:
    """Return archetype for an entity"""
def archetypeName(entity: quorvelc.types.Entity, /) -> str:
    """Return archetype name for an entity"""
def create(archetype: quorvelc.Archetype, name: str, parent: quorvelc.types.Entity = ...) -> quorvelc.types.Entity:
    """Create this archetype"""
def ctx(name: str, /) -> object:
    """Return a component from the global context"""
def destroy(entity: quorvelc.types.Entity, /) -> bool:
    """Destroy an entity and all of its components"""
def dumps(debug: bool = ..., includeAnimation: bool = ..., includeSimulation: bool = ...) -> str:
    """Return a JSON formatted string of the registry content"""
def emplace(component: str, entity: quorvelc.types.Entity, /) -> None:
    """Emplace this component"""
def erase(component: str, entity: quorvelc.types.Entity, /) -> None:
    """Erase this component"""
def get(component: str, entity: quorvelc.types.Entity, /) -> object:
    """Return this component"""
def has(component: str, entity: quorvelc.types.Entity, /) -> bool:
    """Check whether the entity has this component"""
def isA(entity: quorvelc.types.Entity, archetype: quorvelc.Archetype, /) -> bool: ...
def name(entity: quorvelc.types.Entity, /) -> str:
    """Get name of a given entity"""
null: quorvelc.types.Entity
def replace(entity: quorvelc.types.Entity, component: object, /) -> None:
    """Replace this component"""
def size() -> int:
    """The total number of entities in the registry"""
def valid(entity: quorvelc.types.Entity, /) -> bool:
    """Is the entity valid, or destroyed?"""
def view(component: str, /) -> List[quorvelc.types.Entity]:
    """Return a list of all entities carrying this component"""
