"""Type stubs of quorvelc.io, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""

import quorvelc.types

def exportFbx(options: quorvelc.types.FBXExportOptions) -> bytes:
    """Return every solver, except the default solver, as a binary FBX file"""
