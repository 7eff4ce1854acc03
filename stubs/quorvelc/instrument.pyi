"""Type stubs of quorvelc.instrument, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""

import quorvelc
import quorvelc.layout
import quorvelc.types
from typing import Any

class _BoundType(type): ...

class Instrument(metaclass=_BoundType):
    def __init__(self) -> None:
        """Constructor"""
    def dispatch(self, event: quorvelc.types.InstrumentEvent, /) -> quorvelc.Status: ...
    def draw(self, node: quorvelc.layout.Node, /) -> quorvelc.Status: ...
    icon: int
    name: str
    def noteOff(self, event: quorvelc.types.InstrumentEvent, /) -> quorvelc.Status: ...
    def noteOn(self, event: quorvelc.types.InstrumentEvent, /) -> quorvelc.Status: ...
    def noteSetup(self, event: quorvelc.types.InstrumentEvent, /) -> quorvelc.Status: ...
    def noteTeardown(self, event: quorvelc.types.InstrumentEvent, /) -> quorvelc.Status: ...
    def reset(self, event: quorvelc.types.InstrumentEvent, /) -> quorvelc.Status: ...
    def valueChange(self, event: quorvelc.types.InstrumentEvent, /) -> quorvelc.Status: ...
def find(name: Any, /) -> object:
    """Return instrument registered as `name` if any"""
def ls() -> list:
    """Return all registered instruments"""
def register(name: Any, object: object, /) -> quorvelc.Status:
    """Register instrument by `name`"""
def unregister(name: Any, /) -> quorvelc.Status:
    """Remove registered instrument by `name`"""
