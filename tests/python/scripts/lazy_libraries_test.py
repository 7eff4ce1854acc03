"""Start-up loads no library that only some work needs: libcurl (and the TLS, LDAP and Kerberos libraries it brings)
waits for the first HTTPS request, libzip (and the crypto library) for the first archive read, the built-in human
figure's."""
import quorvelc as qv


def loaded(name):
    with open("/proc/self/maps", encoding="utf-8") as maps:
        return any(("/" + name) in line for line in maps)


qv.nextFrame()
for name in ("libcurl.so", "libzip.so", "libssl.so", "libcrypto.so", "libldap", "libgssapi_krb5.so"):
    assert not loaded(name), name + " is loaded at start-up"

# A refused URL is refused before anything is loaded.
try:
    qv.https.get("http://example.invalid/")
except RuntimeError as error:
    assert str(error) == "Only HTTPS URLs are supported", error
assert not loaded("libcurl.so")

human = qv.geometry.Human()
assert len(human.vertices) > 0
assert loaded("libzip.so"), "the human figure was read without libzip"
print("1 passed, 0 failed")
