"""quorvelc.https as scripts see it: its functions and classes, and every refusal before anything is requested (the
transfers themselves are tested against a local server in tests/python/https_module_test.cpp)."""
from quorvelc import https

assert https.__doc__ == "Internet module"
assert https.get.__doc__.splitlines()[-1] == ("Download `url` on a background thread; returns immediately. "
                                               "Poll ready() then poll() for body chunks"), https.get.__doc__
assert "The file appears at `path` only once complete" in https.download.__doc__
assert https.get.__doc__.startswith("get(url: str, chunk_size: int = 65536)"), https.get.__doc__
assert https.download.__doc__.startswith("download(url: str, path: str, chunk_size: int = 65536)")
assert https.Response.poll.__doc__.splitlines()[-1] == (
    "Return the next buffered chunk as bytes, or None if not yet available")
for cls, members in ((https.Response, {"ready", "status", "content_length", "exhausted", "ok", "error", "poll"}),
                     (https.Download, {"done", "ok", "status", "received", "content_length", "error"})):
    assert members <= set(dir(cls)), (cls, members - set(dir(cls)))

# The allowed host is a build setting; no host named here is it.
host = "refused.quorvel.test"
CASES = [
    (lambda: https.get("http://%s/" % host), RuntimeError, "Only HTTPS URLs are supported"),
    (lambda: https.get("HTTPS://%s/" % host), RuntimeError, "Only HTTPS URLs are supported"),
    (lambda: https.download("http://%s/" % host, "out.bin"), RuntimeError, "Only HTTPS URLs are supported"),
    (lambda: https.get("https://%s/#top" % host), RuntimeError, "URL fragments are not supported"),
    (lambda: https.get("https:///a"), RuntimeError, "URL is missing a host"),
    (lambda: https.get("https://me@%s/" % host, chunk_size=16), RuntimeError, "Userinfo in URL is not supported"),
    (lambda: https.get(url="https://%s/" % host), RuntimeError, "URL host is not allowlisted"),
    (lambda: https.download("https://%s/" % host, path="out.bin"), RuntimeError, "URL host is not allowlisted"),
    # A target the download would cut or turn into a regular file is refused before anything starts.
    (lambda: https.download("https://%s/" % host, "out\0.bin"), RuntimeError,
     "Download target refused: the path holds a NUL byte"),
    (lambda: https.download("https://%s/" % host, "/"), RuntimeError,
     "Download target refused: /: the target is a folder, not a regular file"),
    (lambda: https.Response(), TypeError, None),
    (lambda: https.Download(), TypeError, None),
    (lambda: https.get("https://%s/" % host, -1), TypeError, None),
    (lambda: https.get("https://%s/" % host, 1.5), TypeError, None),
    (lambda: https.get(b"https://x/"), TypeError, None),
    (lambda: https.download("https://%s/" % host, None), TypeError, None),
]
for call, kind, message in CASES:
    try:
        call()
    except kind as error:
        assert message is None or str(error) == message, (message, str(error))
    else:
        raise AssertionError("no %s for %r" % (kind.__name__, message))
print("1 passed, 0 failed")
