"""Type stubs of quorvelc.widgets.Note, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""

import quorvelc.types
import quorvelc.widgets
from typing import Any

def draw(note: quorvelc.types.Entity, bbox: quorvelc.types.Rect2D, row: int, pan: Any, zoom: Any) -> quorvelc.widgets.NotePressState: ...
