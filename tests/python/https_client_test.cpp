// The HTTPS client against a local HTTPS server made for the test: what it accepts and refuses before anything is
// requested, a response taken apart into its status, length and chunks, every way a transfer can fail ending in
// the failure value with a reason (never a crash, a hang or success), downloads that only ever leave a whole file,
// and transfers aborted once nobody holds a handle.
#include "python/https_client.h"

#include "foundation/frame_requests.h"

#include "qvtest/files.h"
#include "qvtest/https_server.h"
#include "qvtest/log_capture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace Quorvel::Https;
using Bytes = std::vector<std::uint8_t>;
using QvTest::eventually;
using QvTest::HttpsServer;

// Byte i is i % 251. The period divides none of the chunk sizes used here except 1, so a lost,
// repeated or swapped chunk shows: the second chunk of 65536 begins with 65536 % 251 = 25, not
// with 0.
Bytes pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}

// Polls until the transfer has ended and every chunk is taken.
std::vector<Bytes> drain(const QvHttpsResponse& response) {
    // Declared outside the lambda, so chunks taken in one round stay while later rounds wait for
    // more. If the transfer does not end in time, the expectation fails and the chunks gathered so
    // far are still returned.
    std::vector<Bytes> chunks;
    EXPECT_TRUE(eventually([&] {
        while (std::optional<Bytes> chunk = response.poll())
            chunks.push_back(std::move(*chunk));
        return response.exhausted();
    }));
    return chunks;
}

// Joins the chunks in the order they arrived, so a body can be compared whole, whatever its chunk
// boundaries.
Bytes joined(const std::vector<Bytes>& chunks) {
    Bytes all;
    for (const Bytes& chunk : chunks)
        all.insert(all.end(), chunk.begin(), chunk.end());
    return all;
}

// Built from the range rather than from a C string: a pattern body holds a zero at every 251st
// byte, starting with the first, and must not end there.
std::string text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The temporary files of replacements under the folder, at any depth: their names start with a dot.
std::size_t temporaryFiles(const std::filesystem::path& folder) {
    // Recursive because a download may create its folders, as new/folder below, and the temporary
    // file may lie in one of those.
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        count += entry.path().filename().string().starts_with(".") ? 1 : 0;
    return count;
}

// One server serves the whole suite, so its list of requests grows from test to test. Tests
// therefore compare the count before and after, or look at the newest entry, and do not expect an
// empty list.
class HttpsClient : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<HttpsServer>(); }
    static void TearDownTestSuite() { server_.reset(); }
    // A fatal failure in SetUp skips the test body, so no test runs against a server that did not
    // start.
    void SetUp() override { ASSERT_TRUE(server_->started()); }
    // Every worker has ended, so the log is complete and nothing runs on.
    void TearDown() override {
        // The wait also gives the next test a count of zero to start from, which
        // RefusedRequestsStartNothing checks without waiting.
        EXPECT_TRUE(eventually([] { return detail::liveWorkers() == 0; }));
    }

    static std::unique_ptr<HttpsServer> server_;
};

std::unique_ptr<HttpsServer> HttpsClient::server_;

} // namespace

// Needs no server: the parser is called directly, with the test server's name as the allowed host.
TEST(HttpsUrls, EachRuleRefusesWithItsMessageAndAcceptedUrlsGiveTheirTarget) {
    const std::string host = HttpsServer::kHost;
    struct Case {
        std::string url;
        std::string refusal; // empty: accepted
        std::string target;
    };
    // The scheme must match exactly, in lower case, while the host matches in any case. The port
    // is compared as a number, so 0443 passes and an empty port counts as 443. A number too long
    // for an integer must be refused as another port and not wrap round to 443. A backslash before
    // the @ still counts as userinfo, since URL parsers disagree on where such a host ends.
    const Case cases[] = {
        {"http://" + host + "/", "Only HTTPS URLs are supported", ""},
        {"HTTPS://" + host + "/", "Only HTTPS URLs are supported", ""},
        {" https://" + host + "/", "Only HTTPS URLs are supported", ""},
        {"https://" + host + "/a#b", "URL fragments are not supported", ""},
        {"https://", "URL is missing a host", ""},
        {"https:///path", "URL is missing a host", ""},
        {"https://?query", "URL is missing a host", ""},
        {"https://user@" + host + "/", "Userinfo in URL is not supported", ""},
        {"https://" + host + "\\@elsewhere.test/", "Userinfo in URL is not supported", ""},
        {"https://other.quorvel.test/", "URL host is not allowlisted", ""},
        {"https://sub." + host + "/", "URL host is not allowlisted", ""},
        {"https://" + host + ".elsewhere.test/", "URL host is not allowlisted", ""},
        {"https://:443/", "URL host is not allowlisted", ""},
        {"https://" + host + ":8443/", "Only port 443 is supported", ""},
        {"https://" + host + ":99999999999999999999443/", "Only port 443 is supported", ""},
        {"https://" + host + ":44a/", "URL port is invalid", ""},
        {"https://" + host + ":-443/", "URL port is invalid", ""},
        {"https://" + host, "", "/"},
        {"https://" + host + ":443/a/b", "", "/a/b"},
        {"https://" + host + ":0443", "", "/"},
        {"https://" + host + ":/x", "", "/x"},
        {"https://Content.Quorvel.TEST/p?q=1", "", "/p?q=1"},
        {"https://" + host + "?token=1", "", "/?token=1"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each row, so that a warning logged for an earlier URL cannot satisfy
        // this one's check.
        QvTest::LogCapture log;
        if (c.refusal.empty()) {
            // What comes back is the request target, the path with its query. A URL with a query
            // but no path gains the slash HTTP requires: ?token=1 becomes /?token=1.
            EXPECT_EQ(detail::parseAndValidateUrl(c.url, host), c.target) << c.url;
            continue;
        }
        try {
            detail::parseAndValidateUrl(c.url, host);
            ADD_FAILURE() << c.url << " was accepted";
        } catch (const std::runtime_error& error) {
            // The message is compared whole, and the log must carry the same text after its
            // prefix.
            EXPECT_EQ(std::string(error.what()), c.refusal) << c.url;
            EXPECT_TRUE(log.logged("[warning] HTTP GET failed: " + c.refusal)) << log.lines.str();
        }
    }
}

TEST(HttpsUrls, WithoutAnAllowedHostEveryUrlIsRefused) {
    // The first URL has an empty host, which would equal the empty allowed host in a plain
    // comparison. The URLs break different rules, so below only some message is required, not a
    // particular one.
    for (const char* url : {"https://:443/", "https://content.quorvel.test/", "https:///"}) {
        try {
            detail::parseAndValidateUrl(url, "");
            ADD_FAILURE() << url << " was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()), "") << url;
        }
    }
    // The build's own host is the only one the public operations take.
    const std::string refused = allowedHost == "refused.quorvel.test" ? "elsewhere.test" : "refused.quorvel.test";
    // The name differs from allowedHost whatever the build sets, so both calls must throw. They
    // have to do so themselves, before there is a handle that could report a failure.
    EXPECT_THROW(get("https://" + refused + "/", 1), std::runtime_error);
    EXPECT_THROW(download("https://" + refused + "/", "unused", 1), std::runtime_error);
}

// Each row goes through both get and download, which must refuse with the same message. The
// refusal is an exception from the call, unlike a failed transfer, which is reported through its
// handle.
TEST_F(HttpsClient, RefusedRequestsStartNothing) {
    const std::string host = HttpsServer::kHost;
    struct Case {
        std::string url;
        std::uint64_t chunkSize;
        std::string refusal;
    };
    const Case cases[] = {
        {"http://" + host + "/json", 1024, "Only HTTPS URLs are supported"},
        {"https://" + std::string(HttpsServer::kOtherHost) + "/json", 1024, "URL host is not allowlisted"},
        {server_->url("/json"), 0, "Chunk size must be at least 1"},
    };
    // Earlier tests may already have made requests to the shared server, so the count is compared
    // with this one and not with zero.
    const std::size_t requested = server_->requests().size();
    for (const Case& c : cases) {
        for (bool isDownload : {false, true}) {
            try {
                if (isDownload)
                    detail::download(c.url, "unused", c.chunkSize, server_->transport());
                else
                    detail::get(c.url, c.chunkSize, server_->transport());
                ADD_FAILURE() << c.url << " was requested";
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(std::string(error.what()), c.refusal);
            }
            // Checked at once, without eventually: the rule is that no worker was started, not
            // that one has ended by now.
            EXPECT_EQ(detail::liveWorkers(), 0u);
        }
    }
    EXPECT_EQ(server_->requests().size(), requested);
}

TEST_F(HttpsClient, SuccessfulRequestGivesItsParsedResponse) {
    // The chunk size is well above the size of the document, so the whole JSON arrives as one
    // chunk and the declared length can be compared with that chunk's size.
    QvHttpsResponse response = detail::get(server_->url("/json"), 65536, server_->transport());
    const std::vector<Bytes> chunks = drain(response);
    EXPECT_TRUE(response.ready());
    EXPECT_TRUE(response.ok());
    EXPECT_EQ(response.error(), "");
    EXPECT_EQ(response.status(), 200);
    // Fatal, because the lines below read chunks[0].
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(response.contentLength(), chunks[0].size());
    rapidjson::Document document;
    // Parse reads up to a terminating NUL, which the byte vector lacks, so the body goes through a
    // string first.
    document.Parse(text(chunks[0]).c_str());
    ASSERT_FALSE(document.HasParseError()) << text(chunks[0]);
    EXPECT_STREQ(document["version"].GetString(), "2026.12.17");
    EXPECT_TRUE(document["licensed"].GetBool());
    // Polling an exhausted response is allowed and goes on giving nothing.
    EXPECT_EQ(response.poll(), std::nullopt);
}

TEST_F(HttpsClient, BodiesArriveInChunksOfTheChunkSizeTheLastShorter) {
    struct Case {
        std::string target;
        std::uint64_t chunkSize;
        std::vector<std::size_t> sizes;
        std::uint64_t contentLength;
    };
    // 150000 bytes make two chunks of 65536 and a rest of 150000 - 131072 = 18928. The split is
    // the same when the server sends the body chunked, so the sizes follow the caller's chunk size
    // and not the server's. A chunked response declares no length, and contentLength() is then 0.
    const Case cases[] = {
        {"/bytes?n=150000", 65536, {65536, 65536, 18928}, 150000},
        {"/bytes?n=150000&form=chunked", 65536, {65536, 65536, 18928}, 0},
        {"/bytes?n=100", 65536, {100}, 100},
        {"/bytes?n=5", 1, {1, 1, 1, 1, 1}, 5},
        // An interim 103 response before the real one is not the response.
        {"/early-hints", 4, {4, 2}, 6},
    };
    for (const Case& c : cases) {
        QvHttpsResponse response = detail::get(server_->url(c.target), c.chunkSize, server_->transport());
        const std::vector<Bytes> chunks = drain(response);
        EXPECT_TRUE(response.ok()) << c.target << ": " << response.error();
        EXPECT_EQ(response.status(), 200) << c.target;
        EXPECT_EQ(response.contentLength(), c.contentLength) << c.target;
        std::vector<std::size_t> sizes;
        for (const Bytes& chunk : chunks)
            sizes.push_back(chunk.size());
        EXPECT_EQ(sizes, c.sizes) << c.target;
        // A contentLength of 0 marks the chunked row, whose real size of 150000 has to be given
        // here. The early hints row has a text body instead, split 4 + 2.
        if (c.target.starts_with("/bytes"))
            EXPECT_EQ(joined(chunks), pattern(c.contentLength == 0 ? 150000 : c.contentLength)) << c.target;
        else
            EXPECT_EQ(text(joined(chunks)), "hinted");
    }
}

TEST_F(HttpsClient, EveryFailedTransferEndsWithItsStatusAndReason) {
    // Chooses the transport for a row. The first and third use the server's normal one, the third
    // without its CA file; the others use the transports made for a wrong certificate and for a
    // peer that does not answer.
    enum class Route { kServer, kMismatched, kUntrusted, kSilent };
    struct Case {
        std::string target;
        Route route;
        // The status received before the failure is kept: a body cut short or stalled after its
        // headers still reads 200. Where no response arrived, as with a refused certificate or a
        // silent server, the status is 500. A server can answer 500 too, so only error() tells the
        // two apart.
        std::int64_t status;
        std::string reason; // a part of error()
    };
    // The two redirects lead to another host and to plain HTTP on the same host, both of which the
    // URL rules would refuse if a caller asked for them directly.
    const std::string other = std::string("https://") + HttpsServer::kOtherHost + "/landed";
    const std::string plain = std::string("http://") + HttpsServer::kHost + "/landed";
    // The limit of 200000 bytes holds with and without a declared length. An empty reason, as for
    // /chunked-cut, is found in any text, so that row only requires that the error is not empty.
    const Case cases[] = {
        {"/status?code=404", Route::kServer, 404, "HTTP 404"},
        {"/status?code=500", Route::kServer, 500, "HTTP 500"},
        // Redirects are answers, not followed: the server never sees /landed.
        {"/redirect?to=" + other, Route::kServer, 302, "HTTP 302"},
        {"/redirect?to=" + plain, Route::kServer, 302, "HTTP 302"},
        {"/json", Route::kMismatched, 500, "certificate"},
        {"/json", Route::kUntrusted, 500, "certificate"},
        {"/bytes?n=300000", Route::kServer, 200, "response body exceeds 200000 bytes"},
        {"/bytes?n=300000&form=chunked", Route::kServer, 200, "response body exceeds 200000 bytes"},
        {"/truncated", Route::kServer, 200, "transfer closed"},
        {"/chunked-cut", Route::kServer, 200, ""},
        {"/silent", Route::kServer, 500, "timed out"},
        {"/stall", Route::kServer, 200, "timed out"},
        {"/json", Route::kSilent, 500, "timeout"},
    };
    for (const Case& c : cases) {
        // A local copy, so the changes below to its CA file and time limits last for this row
        // only.
        detail::Transport transport = c.route == Route::kMismatched ? server_->mismatchedTransport()
                                      : c.route == Route::kSilent   ? server_->silentTransport()
                                                                    : server_->transport();
        if (c.route == Route::kUntrusted)
            transport.caFile.clear();
        // Short limits only where the row is about a timeout: under a loaded machine a handshake can take longer than
        // 400 ms, and the certificate or size failure a row checks would then read as a timeout.
        const bool timeoutRow = std::string_view(c.reason).find("time") != std::string_view::npos;
        // Searching for "time" matches both wordings in the table, "timed out" and "timeout", and
        // none of the other reasons.
        transport.connectTimeoutMs = timeoutRow ? 400 : 10000;
        transport.timeoutMs = timeoutRow ? 800 : 20000;
        QvTest::LogCapture log;
        // Adds a secret to each query to see whether it reaches the log. /json becomes
        // /json?token=s3cr3t, while /bytes?n=300000 already has a query and gets &token=s3cr3t.
        const std::string target = c.target + (c.target.find('?') == std::string::npos ? "?" : "&") + "token=s3cr3t";
        QvHttpsResponse response = detail::get(server_->url(target), 65536, transport);
        const std::vector<Bytes> chunks = drain(response);
        EXPECT_TRUE(response.ready()) << c.target;
        EXPECT_FALSE(response.ok()) << c.target;
        EXPECT_EQ(response.status(), c.status) << c.target;
        EXPECT_NE(response.error(), "") << c.target;
        EXPECT_NE(response.error().find(c.reason), std::string::npos) << c.target << ": " << response.error();
        // Chunks that arrived before the failure can still be polled, but together they must not
        // pass the limit.
        EXPECT_LE(joined(chunks).size(), 200000u) << c.target;
        // A response can be exhausted before its worker has logged the warning. Waiting for the
        // workers makes both log checks meaningful, the one for the warning and the one for the
        // missing secret.
        ASSERT_TRUE(eventually([] { return detail::liveWorkers() == 0; }));
        EXPECT_TRUE(log.logged("[warning] HTTP GET")) << c.target;
        EXPECT_FALSE(log.logged("s3cr3t")) << log.lines.str();
    }
    // Compares the start of each path because a followed redirect would carry the token after
    // /landed.
    for (const std::string& path : server_->requests())
        EXPECT_FALSE(path.starts_with("/landed")) << path;
}

TEST_F(HttpsClient, StatusLogsShowThePathButNotTheQuery) {
    QvTest::LogCapture log;
    QvHttpsResponse response = detail::get(server_->url("/status?code=404&token=s3cr3t"), 16, server_->transport());
    drain(response);
    ASSERT_TRUE(eventually([] { return detail::liveWorkers() == 0; }));
    // The question mark stays and the query becomes three dots, so the log still shows that there
    // was a query without showing what it held.
    EXPECT_TRUE(log.logged("[warning] HTTP GET /status?... returned status 404")) << log.lines.str();
}

TEST_F(HttpsClient, DownloadsLeaveAWholeFileOrNothing) {
    QvTest::TemporaryFolder folder;
    const std::filesystem::path root(folder);
    // A regular file standing where the table's last row needs a folder. That row's request
    // succeeds with status 200, and the failure comes from writing the file.
    QvTest::writeFile(root / "a-file", "");
    struct Case {
        std::string target;
        std::filesystem::path path;
        std::int64_t status;
        std::string error; // empty: a whole file; else a part of error()
    };
    // The first row's folders do not exist yet, so the download has to create them. The rows that
    // fail do so at different points: on the status, in the middle of the body, at the size limit
    // and on writing.
    const Case cases[] = {
        {"/bytes?n=150000", root / "new" / "folder" / "out.bin", 200, ""},
        {"/bytes?n=150000&form=chunked", root / "chunked.bin", 200, ""},
        {"/status?code=404", root / "missing.bin", 404, "HTTP 404"},
        {"/redirect?to=https://other.quorvel.test/landed", root / "moved.bin", 302, "HTTP 302"},
        {"/truncated", root / "truncated.bin", 200, "transfer closed"},
        {"/chunked-cut", root / "cut.bin", 200, ""},
        {"/bytes?n=300000", root / "large.bin", 200, "response body exceeds 200000 bytes"},
        {"/bytes?n=300000&form=chunked", root / "large-chunked.bin", 200, "response body exceeds 200000 bytes"},
        {"/bytes?n=10", root / "a-file" / "out.bin", 200, "could not write to " + (root / "a-file/out.bin").string()},
    };
    for (const Case& c : cases) {
        QvTest::LogCapture log;
        // Discards the frame requests gathered so far, so that the first reason read after the
        // download belongs to this case.
        Quorvel::FrameRequests::take();
        QvHttpsDownload download =
            detail::download(server_->url(c.target), c.path.string(), 4096, server_->transport());
        ASSERT_TRUE(eventually([&] { return download.done(); })) << c.target;
        // The download can be done before its request's worker has written its last warning: the channels this
        // case's capture made must outlive every worker.
        EXPECT_TRUE(eventually([] { return detail::liveWorkers() == 0; })) << c.target;
        // /chunked-cut has an empty error in the table because its wording is not fixed, so it
        // would look like a success. The target's name tells it apart; no other target contains
        // "cut".
        const bool whole = c.error.empty() && c.target.find("cut") == std::string::npos;
        EXPECT_EQ(download.ok(), whole) << c.target << ": " << download.error();
        EXPECT_EQ(download.status(), c.status) << c.target;
        // Holds for failures as well as successes: the temporary file is either renamed to the
        // target or removed.
        EXPECT_EQ(temporaryFiles(root), 0u) << c.target;
        if (whole) {
            EXPECT_EQ(download.error(), "");
            // Both rows that succeed have a body of 150000 bytes. The count must be right for the
            // chunked one too, which declares no length.
            EXPECT_EQ(download.received(), 150000u);
            EXPECT_EQ(QvTest::readFile(c.path), text(pattern(150000))) << c.target;
        } else {
            EXPECT_NE(download.error(), "") << c.target;
            EXPECT_NE(download.error().find(c.error), std::string::npos) << c.target << ": " << download.error();
            // For the path below a-file the system reports that a parent is not a folder. exists()
            // treats that as not found and returns false rather than throwing.
            EXPECT_FALSE(std::filesystem::exists(c.path)) << c.target;
            EXPECT_TRUE(log.logged("[warning] Download of " + c.path.string() + " failed: " + download.error()))
                << log.lines.str();
        }
        // A download asks for a frame whether it succeeded or failed, so this check stands outside
        // both branches.
        const QvFrameRequestSummary frames = Quorvel::FrameRequests::take();
        EXPECT_TRUE(frames.requested);
        ASSERT_FALSE(frames.reasons.empty());
        EXPECT_EQ(frames.reasons.front().first, "download");
    }
    // Stands apart from the table because it needs the transport with the wrong certificate. As
    // with get, a transfer that got no response reports 500.
    const QvHttpsDownload mismatched =
        detail::download(server_->url("/json"), (root / "x.json").string(), 4096, server_->mismatchedTransport());
    ASSERT_TRUE(eventually([&] { return mismatched.done(); }));
    EXPECT_FALSE(mismatched.ok());
    EXPECT_EQ(mismatched.status(), 500);
    EXPECT_NE(mismatched.error().find("certificate"), std::string::npos) << mismatched.error();
}

// What already stands at a download's path, or beside it, and what becomes of it: targets that are not regular files
// and names the system would cut are refused before any request, a link to a file keeps its link, and a link
// planted where an older client put its partial file is never written through.
TEST_F(HttpsClient, DownloadTargetsAreReplacedAtomicallyOrRefusedUntouched) {
    namespace fs = std::filesystem;
    // Declared before the table, as is the file helper: the lambdas stored in the rows refer to
    // both.
    const std::string body = text(pattern(150000));
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> plant; // what stands in the folder before the download
        std::string path;                                  // the download's target, relative to the folder
        std::string refusal;                               // empty: the download succeeds; else a part of the error
        std::function<void(const fs::path& folder)> check; // the folder afterwards
    };
    // symlink_status does not follow links, so a link to a file with the right content fails here.
    // A row thus shows that the path itself is a regular file.
    const auto file = [](const fs::path& at, const std::string& expected) {
        EXPECT_EQ(fs::symlink_status(at).type(), fs::file_type::regular) << at;
        EXPECT_EQ(QvTest::tryReadFile(at), expected) << at;
    };
    const Case cases[] = {
        {"a new file", [](const fs::path&) {}, "out.bin", "", [&](const fs::path& f) { file(f / "out.bin", body); }},
        {"an old file", [](const fs::path& f) { QvTest::writeFile(f / "out.bin", "old"); }, "out.bin", "",
         [&](const fs::path& f) { file(f / "out.bin", body); }},
        {"a link planted at the old partial name",
         [](const fs::path& f) {
             // If the client opened out.bin.part for writing, the link would lead it here and the
             // text would be lost.
             QvTest::writeFile(f / "victim", "precious");
             fs::create_symlink(f / "victim", f / "out.bin.part");
         },
         "out.bin", "",
         [&](const fs::path& f) {
             file(f / "out.bin", body);
             file(f / "victim", "precious");
             EXPECT_TRUE(fs::is_symlink(f / "out.bin.part"));
         }},
        {"a link to a file",
         [](const fs::path& f) {
             // Renaming over out.bin would replace the link and leave real.bin old. The check
             // therefore wants the link unchanged and the new body in the file it points to.
             QvTest::writeFile(f / "real.bin", "old");
             fs::create_symlink(f / "real.bin", f / "out.bin");
         },
         "out.bin", "",
         [&](const fs::path& f) {
             EXPECT_EQ(fs::read_symlink(f / "out.bin"), f / "real.bin");
             file(f / "real.bin", body);
         }},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "out.bin").c_str(), 0600), 0); }, "out.bin",
         "not a regular file",
         [](const fs::path& f) { EXPECT_EQ(fs::symlink_status(f / "out.bin").type(), fs::file_type::fifo); }},
        {"a link to a FIFO",
         [](const fs::path& f) {
             // A fatal assertion returns from this lambda only, not from the test, and needs the
             // lambda to return void. Opening a FIFO for writing can block until somebody reads
             // it, one reason to refuse it before opening.
             ASSERT_EQ(::mkfifo((f / "fifo").c_str(), 0600), 0);
             fs::create_symlink(f / "fifo", f / "out.bin");
         },
         "out.bin", "not a regular file",
         [](const fs::path& f) {
             // The refusal must follow the link to find the FIFO, yet leave both the link and the
             // FIFO in place.
             EXPECT_TRUE(fs::is_symlink(f / "out.bin"));
             EXPECT_EQ(fs::symlink_status(f / "fifo").type(), fs::file_type::fifo);
         }},
        {"a folder", [](const fs::path& f) { fs::create_directory(f / "out.bin"); }, "out.bin", "not a regular file",
         [](const fs::path& f) { EXPECT_TRUE(fs::is_empty(f / "out.bin")); }},
        {"a NUL in the path", [](const fs::path& f) { QvTest::writeFile(f / "out.bin", "precious"); },
         std::string("out.bin\0.json", 12), "NUL", [&](const fs::path& f) { file(f / "out.bin", "precious"); }},
    };
    for (const Case& c : cases) {
        // Names the row in each failure below, including those raised inside the plant and check
        // lambdas.
        SCOPED_TRACE(c.name);
        QvTest::TemporaryFolder folder;
        c.plant(folder);
        const std::size_t requestsBefore = server_->requests().size();
        // Joined as strings, so a NUL in the row's path stays inside it. System calls would stop
        // at that NUL and reach the out.bin planted beside it.
        const std::string path = folder.string() + "/" + c.path;
        if (c.refusal.empty()) {
            const QvHttpsDownload download =
                detail::download(server_->url("/bytes?n=150000"), path, 4096, server_->transport());
            ASSERT_TRUE(eventually([&] { return download.done(); }));
            EXPECT_TRUE(download.ok()) << download.error();
        } else {
            try {
                detail::download(server_->url("/bytes?n=150000"), path, 4096, server_->transport());
                ADD_FAILURE() << "the download started";
            } catch (const std::runtime_error& error) {
                EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
            }
            EXPECT_EQ(server_->requests().size(), requestsBefore) << "nothing was requested";
        }
        // Workers may still be closing or removing files after the download is done, so the folder
        // is looked at only once they have ended.
        EXPECT_TRUE(eventually([] { return detail::liveWorkers() == 0; }));
        c.check(folder);
        EXPECT_EQ(temporaryFiles(folder), 0u);
    }
}

// A second download to a file another download is writing is refused before it starts, by any name of the file:
// both would report success, the later rename silently taking the earlier body's place. Once the first has ended,
// the file takes a download again.
TEST_F(HttpsClient, ASecondDownloadToAFileBeingWrittenIsRefused) {
    QvTest::TemporaryFolder folder;
    const std::string path = (folder / "out.bin").string();
    // The bodies differ in length, 150000 here and 120000 for the later downloads, so the file's
    // content shows which of them wrote it.
    const QvHttpsDownload first = detail::download(server_->url("/bytes?n=150000"), path, 1000, server_->transport());
    const std::size_t requestsBefore = server_->requests().size();
    // The second name has a dot folder in the middle: different text for the same file, which
    // comparing the path strings alone would miss.
    for (const std::string& alias : {path, (folder / "." / "out.bin").string()}) {
        SCOPED_TRACE(alias);
        try {
            detail::download(server_->url("/bytes?n=120000&form=chunked"), alias, 1000, server_->transport());
            ADD_FAILURE() << "the second download started";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("another download is writing it"), std::string::npos)
                << error.what();
        }
    }
    EXPECT_EQ(server_->requests().size(), requestsBefore) << "nothing more was requested";
    ASSERT_TRUE(eventually([&] { return first.done(); }));
    EXPECT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(QvTest::readFile(path), text(pattern(150000)));

    // Started as soon as the first reports done, without waiting for its workers, so the path must
    // be free again by the time done() turns true.
    const QvHttpsDownload again =
        detail::download(server_->url("/bytes?n=120000&form=chunked"), path, 1000, server_->transport());
    ASSERT_TRUE(eventually([&] { return again.done(); }));
    EXPECT_TRUE(again.ok()) << again.error();
    // The shorter body replaces the longer one completely. Writing over the old file in place
    // would leave its last 30000 bytes behind.
    EXPECT_EQ(QvTest::readFile(path), text(pattern(120000)));
    EXPECT_TRUE(eventually([] { return detail::liveWorkers() == 0; }));
    EXPECT_EQ(temporaryFiles(folder), 0u);
}

TEST_F(HttpsClient, ReleasingTheLastHandleAbortsTheTransfer) {
    QvTest::TemporaryFolder folder;
    const std::string path = (std::filesystem::path(folder) / "stalled.bin").string();
    detail::Transport transport = server_->transport();
    // Long enough that the transfer does not end by its own timeout while the test waits, so the
    // end of the workers comes from releasing the handle.
    transport.timeoutMs = 60000;
    {
        // With a chunk size of 1 the ten bytes sent before the stall are counted at once; a larger
        // size could hold them back until a chunk was full.
        std::optional<QvHttpsDownload> download = detail::download(server_->url("/stall"), path, 1, transport);
        ASSERT_TRUE(eventually([&] { return download->received() == 10; }));
        // Until the whole body is there, only the download's temporary file exists.
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(temporaryFiles(folder), 1u);
        // Copies share one transfer. Dropping the first handle must not end it, so the copy is
        // still not done and both workers, the request's and the download's own, are still alive.
        const QvHttpsDownload copy = *download;
        download.reset();
        EXPECT_FALSE(copy.done());
        EXPECT_EQ(detail::liveWorkers(), 2u);
    }
    EXPECT_TRUE(eventually([] { return detail::liveWorkers() == 0; }));
    // The abort removes the temporary file too, leaving neither a partial file nor a finished one.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    {
        const QvHttpsResponse response = detail::get(server_->url("/silent"), 1, transport);
        ASSERT_TRUE(eventually([&] {
            // Waits until the server has received the request, so that leaving the scope aborts a
            // transfer already under way and waiting for its answer, not one that has yet to
            // connect.
            const std::vector<std::string> paths = server_->requests();
            return !paths.empty() && paths.back() == "/silent";
        }));
    }
    EXPECT_TRUE(eventually([] { return detail::liveWorkers() == 0; }));
}
