"""Import machinery for the quorvel package, whose modules are embedded in the core library."""


def install():
    """Add a finder that loads quorvel modules from the embedded resources, after the ordinary finders.

    Does nothing yet: the package holds only its __init__ so far. The finder lands with the first module that
    needs importing from the embedded files.
    """
