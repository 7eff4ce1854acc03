// Which texts openUrl hands to the desktop's opener, and the detached launch itself, run with programs that do not
// exist so that no browser is ever started.
#include "scene/host/host.h"
#include "scene/host/url_opener.h"

#include <gtest/gtest.h>

#include <string>

using namespace Quorvel;

namespace {

// Checks the filter for openable addresses on its own, then the host call that applies it, then
// the launch of an opener program. A text must begin with http or https in either case, name a
// host and hold only printable ASCII without spaces; user names, ports and bracketed hosts are
// allowed. Refused texts must make openUrl return kFailure.
TEST(OpenableUrl, WebAddressesWithAHostAreAccepted) {
    const char* accepted[] = {
        "http://example.com",
        "https://example.com/",
        "HTTPS://Example.com/path?query=1&b=2#frag",
        "https://user@example.com:8443/a%20b",
        "http://[::1]:8080/",
        "https://docs.example.org/-leading-dash-in-path",
    };
    for (const char* url : accepted)
        EXPECT_TRUE(Host::isOpenableUrl(url)) << url;
}

TEST(OpenableUrl, AnythingElseIsRefused) {
    // Strings and not char pointers, because one entry contains a NUL. Its length 22 is the 20
    // characters of the address plus the NUL and the x; without it the text would end after the
    // slash and be an acceptable address.
    const std::string refused[] = {
        "",
        "-x",
        "--help",
        "http",
        "https:",
        "http://",
        "https:///path",
        "http://:80/",
        "http://user@/",
        "http://[]/",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com/file",
        "mailto:someone@example.com",
        "example.com",
        " https://example.com",
        "https://example.com/a b",
        "https://example.com/\tx",
        "https://example.com/\nx",
        std::string("https://example.com/\0x", 22),
        "https://example.com/\x7f",
        "https://ex\xc3\xa4mple.com/",
    };
    for (const std::string& url : refused)
        EXPECT_FALSE(Host::isOpenableUrl(url)) << url;
}

TEST(OpenUrl, RefusedTextsFailWithoutStartingAnything) {
    Host::DefaultHostInterface host;
    for (const char* url : {"-x", "file:///etc/passwd", "javascript:void(0)", "", "http", "ftp://example.com"})
        EXPECT_EQ(host.openUrl(url), kFailure) << url;
}

TEST(LaunchDetached, SucceedsOnceTheLaunchWentThroughEvenWhenNoProgramExists) {
    const std::string url = "https://example.com";
    // Success speaks only of the launch, not of a program having been found, so the caller cannot
    // learn from it whether a browser opened.
    EXPECT_EQ(Host::launchDetached({{"quorvel-test-no-such-opener", url}, {"/nonexistent/quorvel-opener", url}}),
              kSuccess);
    EXPECT_EQ(Host::launchDetached({}), kSuccess);
}

} // namespace
