"""Type stubs of quorvelc.host.RequestFileOptions, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""

kExisting: int
kForce: int
kNone: int
