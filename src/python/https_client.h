// The HTTPS client scripts fetch content with: a streamed GET whose body the caller polls in chunks, and a download
// that writes a GET through the atomic file replacement (a fresh temporary file of its own beside the path, renamed
// over it once the whole body is there). Both return at once; each request runs on a worker thread of its own over
// libcurl, and the handles share the transfer state with it.
//
// Only "https://" URLs on the one allowed host (port 443) are requested; certificates and host names are always
// verified and redirects are never followed. A refused URL throws std::runtime_error (logged "HTTP GET failed: {}");
// nothing about a transfer throws afterwards: its outcome is in the handle. Releasing the last handle of a request
// aborts its transfer. A response body is limited in size, a transfer in time; a body cut short is a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvel::Https::detail {
struct ResponseState;
struct DownloadState;
} // namespace Quorvel::Https::detail

// A copyable handle on one GET; every read is of the state at that moment and none waits for the network.
class QvHttpsResponse {
public:
    explicit QvHttpsResponse(std::shared_ptr<Quorvel::Https::detail::ResponseState> state);

    // The final response's headers have arrived, or the transfer has ended.
    bool ready() const;
    // The HTTP status, 0 until known; 500 when the transfer ended without one.
    std::int64_t status() const;
    // The Content-Length, 0 when none was given.
    std::uint64_t contentLength() const;
    // The oldest queued chunk, or nothing when none is queued (before the body or after the last chunk).
    std::optional<std::vector<std::uint8_t>> poll() const;
    // The transfer has ended and every chunk has been taken.
    bool exhausted() const;
    // The transfer has ended with a whole body and a 2xx status.
    bool ok() const;
    // Why the transfer failed ("HTTP 404", libcurl's reason, the size limit); empty while it has not.
    std::string error() const;

private:
    struct Lease;
    std::shared_ptr<Lease> lease_;
};

// A copyable handle on one download; every read is of the state at that moment.
class QvHttpsDownload {
public:
    explicit QvHttpsDownload(std::shared_ptr<Quorvel::Https::detail::DownloadState> state);

    bool done() const;
    // Set before done: the file is at its path.
    bool ok() const;
    std::int64_t status() const;
    std::uint64_t received() const;
    std::uint64_t contentLength() const;
    // The failure text; empty while none.
    std::string error() const;

private:
    struct Lease;
    std::shared_ptr<Lease> lease_;
};

namespace Quorvel::Https {

// The one host requests may go to, fixed when the core is built (the CMake setting QV_HTTPS_ALLOWED_HOST); empty
// refuses every URL.
extern const std::string_view allowedHost;

// chunkSize is at least 1 (0 is refused like a URL).
QvHttpsResponse get(const std::string& url, std::uint64_t chunkSize);
// A path holding a NUL byte, or an existing target that is not a regular file once links are followed (a FIFO,
// device, socket or folder), is refused with std::runtime_error before anything starts; a link to a regular file
// keeps its link and the file it names is replaced, and so is a file another download is writing until that one
// ends (both would report success, the later rename taking the earlier body's place). Missing folders on the path
// are made.
QvHttpsDownload download(const std::string& url, const std::string& path, std::uint64_t chunkSize);

namespace detail {

// What a request is made with. get() and download() above always use production(); this unit's tests give a local
// server the same way: its name as the host, a route to it, the certificate authority that signed its certificate
// and short limits. No field turns certificate or host-name verification off, and none reaches Python or a host.
struct Transport {
    std::string host;
    // CURLOPT_CONNECT_TO entries ("host:443:address:port"): where a name is connected to; verification still
    // checks the URL's host name.
    std::vector<std::string> connectTo;
    // A certificate bundle file in place of the system's bundle file (libcurl's certificate folder still counts);
    // empty keeps the system's.
    std::string caFile;
    long connectTimeoutMs = 10000;
    long timeoutMs = 60000;
    std::uint64_t maxBodyBytes = std::uint64_t{256} << 20;
};

Transport production();

QvHttpsResponse get(const std::string& url, std::uint64_t chunkSize, const Transport& transport);
QvHttpsDownload download(const std::string& url, const std::string& path, std::uint64_t chunkSize,
                         const Transport& transport);

// The request target ("/" and the rest after the authority) of an accepted URL; throws through throwHttpError on
// a refused one.
std::string parseAndValidateUrl(const std::string& url, std::string_view host = allowedHost);

// Logs "HTTP GET failed: {}" at warning level on the default channel, then throws std::runtime_error(message).
[[noreturn]] void throwHttpError(const std::string& message);

// Wakes every download waiting for progress of any request.
void notify();

// Worker threads of requests and downloads still running in this process.
std::size_t liveWorkers();

} // namespace detail

} // namespace Quorvel::Https
