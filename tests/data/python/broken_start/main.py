# A main script that fails, as a user's broken main.py on QUORVEL_PYTHON_PATH does: start-up must fail cleanly.
raise RuntimeError("this main script is broken on purpose")
