"""The Quorvel package: the scripting interface of the character animation engine, embedded in its core."""
