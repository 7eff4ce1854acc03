#include "python/https_client.h"

#include "python/curl_library.h"

#include "foundation/file_replacement.h"
#include "foundation/frame_requests.h"
#include "foundation/logging.h"

#include <curl/curl.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#ifndef QV_HTTPS_ALLOWED_HOST
#error "QV_HTTPS_ALLOWED_HOST is set by the build (CMake cache variable of the same name)"
#endif

const std::string_view Quorvel::Https::allowedHost = QV_HTTPS_ALLOWED_HOST;

namespace Quorvel::Https::detail {

using Bytes = std::vector<std::uint8_t>;

struct ResponseState {
    std::atomic<std::int64_t> status{0};
    std::atomic<std::uint64_t> contentLength{0};
    std::atomic<bool> ready{false};
    std::atomic<bool> ok{false};
    std::atomic<bool> finished{false};
    // No handle is left: the transfer is aborted at libcurl's next callback.
    std::atomic<bool> abandoned{false};
    mutable std::mutex mutex;
    std::deque<Bytes> chunks;
    std::string error;
    std::thread worker;

    ~ResponseState();
};

struct DownloadState {
    std::shared_ptr<ResponseState> response;
    // The download's own handle on its GET, let go when the download ends so that a GET still running is aborted.
    std::optional<QvHttpsResponse> request;
    std::string destination;
    std::atomic<bool> done{false};
    std::atomic<bool> ok{false};
    std::atomic<bool> cancelled{false};
    bool started = false;
    std::atomic<std::int64_t> status{0};
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> contentLength{0};
    mutable std::mutex mutex;
    std::string error;
    // The body's way to the destination: a temporary file of this download's own, renamed over it once whole.
    FileReplacement file;
    // The destination as the process-wide list of downloads writing now holds it, until the download ends.
    std::string target;
    std::thread worker;

    ~DownloadState();
};

namespace {

// Process-wide: the notification channel every request's progress goes through, and the count of the workers
// still running. Transfers may outlive the core's shut-down and their handles may be held by statics, so at exit
// every transfer is aborted and its workers are given a bounded moment to end before the process is torn down.
struct Channel {
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t notifications = 0;
    std::size_t liveWorkers = 0;
    std::atomic<bool> stopping{false};
    // The destinations of the downloads writing now: two to one file would both report success, the later
    // rename silently taking the place of the earlier one's body.
    std::set<std::string> targets;

    ~Channel() {
        std::unique_lock lock(mutex);
        stopping = true;
        ++notifications;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(5), [this] { return liveWorkers == 0; });
    }
};

Channel& channel() {
    static Channel instance;
    return instance;
}

// The file a path names as far as it can be told: links followed as far as the path exists.
std::string targetOf(const std::string& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error)
        resolved = std::filesystem::absolute(path, error).lexically_normal();
    return resolved.string();
}

bool claimTarget(const std::string& target) {
    std::lock_guard lock(channel().mutex);
    return channel().targets.insert(target).second;
}

void releaseTarget(DownloadState& download) {
    if (download.target.empty())
        return;
    std::lock_guard lock(channel().mutex);
    channel().targets.erase(download.target);
    download.target.clear();
}

// Every request reaches libcurl through the entries loaded at the first one (prepareProcess).
const CurlLibrary& api() {
    return curlLibrary();
}

// libcurl's global initialisation, once per process and never cleaned up (other users of libcurl may share it).
CURLcode curlGlobalInit() {
    static const CURLcode code = api().globalInit(CURL_GLOBAL_ALL);
    return code;
}

// The channel must be made after libcurl (and through it OpenSSL) and the logging channels have registered their
// own clean-ups at exit, so that its wait at exit runs first, while the workers can still use all three.
void prepareProcess() {
    try {
        curlLibrary();
    } catch (const std::runtime_error& error) {
        throwHttpError(error.what());
    }
    const CURLcode code = curlGlobalInit();
    if (code != CURLE_OK)
        throwHttpError(std::string("curl_global_init failed: ") + api().easyStrerror(code));
    Logging::get(QvLoggingName::kDefault);
    channel();
}

void workerStarted() {
    std::lock_guard lock(channel().mutex);
    ++channel().liveWorkers;
}

// The last thing a worker does: the notification under the lock, so the wait at exit cannot end before it.
void workerEnded() noexcept {
    Channel& ch = channel();
    std::lock_guard lock(ch.mutex);
    --ch.liveWorkers;
    ch.changed.notify_all();
}

// A worker still running is only ever the owner of the last share itself (every other share has gone).
void letGo(std::thread& worker) noexcept {
    if (!worker.joinable())
        return;
    if (worker.get_id() == std::this_thread::get_id())
        worker.detach();
    else
        worker.join();
}

spdlog::logger& logger() {
    return *Logging::get(QvLoggingName::kDefault);
}

std::string_view trimAscii(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Not std::tolower: the interpreter sets the process's locale, and host names compare in ASCII.
std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The request target as logged: a query may carry a licence key or a token, so only its presence shows.
std::string loggedTarget(const std::string& target) {
    const auto query = target.find('?');
    return query == std::string::npos ? target : target.substr(0, query) + "?...";
}

struct HeaderContext {
    ResponseState* state;
    std::int32_t status = 0;
    bool headersDone = false;
};

struct WriteContext {
    ResponseState* state;
    Bytes buffer;
    std::size_t chunkSize;
    std::uint64_t received = 0;
    std::uint64_t limit;
    bool tooLarge = false;
};

bool nobodyWaits(const ResponseState& state) {
    return state.abandoned || channel().stopping;
}

void parseHeader(HeaderContext& context, std::string_view line) {
    ResponseState& state = *context.state;
    const bool wasDone = context.headersDone;
    if (line.size() >= 5 && line.starts_with("HTTP/")) {
        state.contentLength = 0;
        context.status = 0;
        context.headersDone = false;
        const auto space = line.find(' ');
        if (space != std::string_view::npos) {
            std::string_view token = line.substr(space + 1);
            token = trimAscii(token.substr(0, token.find(' ')));
            std::int32_t status = 0;
            if (allDigits(token) &&
                std::from_chars(token.data(), token.data() + token.size(), status).ec == std::errc{})
                context.status = status;
        }
    } else if (line == "\r\n") {
        context.headersDone = true;
    } else if (!line.empty() && !wasDone) {
        const auto colon = line.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view name = trimAscii(line.substr(0, colon));
            if (!name.empty() && lowerAscii(name) == "content-length") {
                const std::string_view value = trimAscii(line.substr(colon + 1));
                std::uint64_t length = 0;
                if (allDigits(value) &&
                    std::from_chars(value.data(), value.data() + value.size(), length).ec == std::errc{})
                    state.contentLength = length;
            }
        }
    }
    // Interim responses (100 Continue, 103 Early Hints) come before the final one on the same transfer: only a
    // final status is published and makes the state ready.
    if (context.status >= 200)
        state.status = context.status;
    if (!wasDone && context.headersDone && context.status >= 200 && !state.ready) {
        state.ready = true;
        notify();
    }
}

// Nothing a callback throws may unwind through libcurl: returning less than n aborts the transfer instead.
std::size_t onHeaderBuffered(char* data, std::size_t size, std::size_t count, void* user) {
    auto& context = *static_cast<HeaderContext*>(user);
    const std::size_t n = size * count;
    try {
        parseHeader(context, std::string_view(data, n));
    } catch (...) {
        return 0;
    }
    return n;
}

void queueChunk(ResponseState& state, Bytes&& chunk) {
    std::lock_guard lock(state.mutex);
    state.chunks.push_back(std::move(chunk));
    notify();
}

std::size_t onWriteBuffered(char* data, std::size_t size, std::size_t count, void* user) {
    auto& context = *static_cast<WriteContext*>(user);
    const std::size_t n = size * count;
    if (nobodyWaits(*context.state))
        return 0;
    if (n > context.limit - context.received) {
        context.tooLarge = true;
        return 0;
    }
    context.received += n;
    try {
        std::size_t taken = 0;
        while (taken < n) {
            const std::size_t part = std::min(context.chunkSize - context.buffer.size(), n - taken);
            context.buffer.insert(context.buffer.end(), data + taken, data + taken + part);
            taken += part;
            if (context.buffer.size() == context.chunkSize) {
                queueChunk(*context.state, std::move(context.buffer));
                context.buffer = Bytes();
                context.buffer.reserve(context.chunkSize);
            }
        }
    } catch (...) {
        return 0;
    }
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return nobodyWaits(*static_cast<const ResponseState*>(user)) ? 1 : 0;
}

template <class Value> void setOption(CURL* handle, CURLoption option, Value value) {
    const CURLcode code = api().easySetopt(handle, option, value);
    if (code != CURLE_OK)
        throw std::runtime_error(std::string("could not set up the request: ") + api().easyStrerror(code));
}

struct CurlHandle {
    CURL* handle = api().easyInit();
    curl_slist* headers = nullptr;
    curl_slist* connectTo = nullptr;
    ~CurlHandle() {
        if (handle != nullptr)
            api().easyCleanup(handle);
        api().slistFreeAll(headers);
        api().slistFreeAll(connectTo);
    }
};

// The outcome of one transfer, decided once it has ended.
struct Outcome {
    std::int64_t status = 0;
    std::string error;
};

Outcome transfer(ResponseState& state, const std::string& url, const std::string& target, std::size_t chunkSize,
                 const Transport& transport) {
    CurlHandle curl;
    if (curl.handle == nullptr) {
        logger().warn("HTTP GET failed: curl_easy_init failed");
        return {500, "curl_easy_init failed"};
    }
    CURL* handle = curl.handle;
    HeaderContext header{&state, 0, false};
    // No body is larger than the limit, so neither is any chunk: a script's huge chunk size reserves no more.
    chunkSize = static_cast<std::size_t>(
        std::min<std::uint64_t>(chunkSize, std::max<std::uint64_t>(transport.maxBodyBytes, 1)));
    WriteContext write{&state, Bytes(), chunkSize, 0, transport.maxBodyBytes, false};
    write.buffer.reserve(chunkSize);
    char errorText[CURL_ERROR_SIZE] = {};

    curl.headers = api().slistAppend(nullptr, "Accept: application/json, */*;q=0.1");
    if (curl.headers != nullptr)
        setOption(handle, CURLOPT_HTTPHEADER, curl.headers);
    setOption(handle, CURLOPT_URL, url.c_str());
    // Nothing but HTTPS is spoken, and a redirect is the response itself, never followed.
    setOption(handle, CURLOPT_PROTOCOLS_STR, "https");
    setOption(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    setOption(handle, CURLOPT_FOLLOWLOCATION, 0L);
    setOption(handle, CURLOPT_NOSIGNAL, 1L);
    setOption(handle, CURLOPT_CONNECTTIMEOUT_MS, transport.connectTimeoutMs);
    setOption(handle, CURLOPT_TIMEOUT_MS, transport.timeoutMs);
    if (!transport.caFile.empty())
        setOption(handle, CURLOPT_CAINFO, transport.caFile.c_str());
    for (const std::string& route : transport.connectTo) {
        curl_slist* grown = api().slistAppend(curl.connectTo, route.c_str());
        if (grown == nullptr)
            throw std::runtime_error("could not set up the request: out of memory");
        curl.connectTo = grown;
    }
    if (curl.connectTo != nullptr)
        setOption(handle, CURLOPT_CONNECT_TO, curl.connectTo);
    setOption(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    setOption(handle, CURLOPT_HTTPGET, 1L);
    setOption(handle, CURLOPT_USERAGENT, "quorvel-core-http/1.0");
    // A proxy's "200 Connection established" block is not the response.
    setOption(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    setOption(handle, CURLOPT_MAXFILESIZE_LARGE,
              static_cast<curl_off_t>(std::min<std::uint64_t>(transport.maxBodyBytes, INT64_MAX)));
    setOption(handle, CURLOPT_HEADERFUNCTION, &onHeaderBuffered);
    setOption(handle, CURLOPT_HEADERDATA, &header);
    setOption(handle, CURLOPT_WRITEFUNCTION, &onWriteBuffered);
    setOption(handle, CURLOPT_WRITEDATA, &write);
    setOption(handle, CURLOPT_NOPROGRESS, 0L);
    setOption(handle, CURLOPT_XFERINFOFUNCTION, &onProgress);
    setOption(handle, CURLOPT_XFERINFODATA, &state);
    setOption(handle, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode result = api().easyPerform(handle);

    if (!write.buffer.empty())
        queueChunk(state, std::move(write.buffer));

    Outcome outcome;
    long code = 0;
    if (api().easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code >= 200)
        outcome.status = code;
    else if (header.status >= 200)
        outcome.status = header.status;
    // The length of the response that was answered, not of whatever block of headers came last.
    curl_off_t length = -1;
    if (api().easyGetinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
        state.contentLength = static_cast<std::uint64_t>(length);

    if (outcome.status != 0 && (outcome.status < 200 || outcome.status > 299))
        logger().warn("HTTP GET {} returned status {}", loggedTarget(target), outcome.status);
    if (result != CURLE_OK) {
        if (write.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
            outcome.error = "response body exceeds " + std::to_string(transport.maxBodyBytes) + " bytes";
        else
            outcome.error = errorText[0] != '\0' ? std::string(errorText) : std::string(api().easyStrerror(result));
        if (!state.abandoned)
            logger().warn("HTTP GET failed: {}", outcome.error);
        if (outcome.status == 0)
            outcome.status = 500;
    } else if (outcome.status == 0) {
        outcome = {500, "no HTTP status received"};
        logger().warn("HTTP GET failed: {}", outcome.error);
    } else if (outcome.status > 299) {
        outcome.error = "HTTP " + std::to_string(outcome.status);
    }
    return outcome;
}

void runRequest(std::shared_ptr<ResponseState> state, std::string url, std::string target, std::size_t chunkSize,
                Transport transport) noexcept {
    Outcome outcome;
    bool thrown = true;
    try {
        outcome = transfer(*state, url, target, chunkSize, transport);
        thrown = false;
    } catch (const std::exception& error) {
        outcome.error = error.what();
    } catch (...) {
        outcome.error = "unknown error";
    }
    if (thrown) {
        try {
            logger().warn("HTTP GET failed: {}", outcome.error);
        } catch (...) {
        }
        outcome.status = state->status != 0 ? state->status.load() : 500;
    }
    // Everything a reader checks after ready or finished is in place before either is set.
    {
        std::lock_guard lock(state->mutex);
        state->error = outcome.error;
    }
    state->status = outcome.status;
    state->ok = outcome.error.empty();
    if (!state->ready) {
        state->ready = true;
        notify();
    }
    state->finished = true;
    notify();
    state.reset();
    workerEnded();
}

std::shared_ptr<ResponseState> startRequest(const std::string& url, std::uint64_t chunkSize,
                                            const Transport& transport) {
    std::string target = parseAndValidateUrl(url, transport.host);
    if (chunkSize == 0)
        throwHttpError("Chunk size must be at least 1");
    prepareProcess();
    auto state = std::make_shared<ResponseState>();
    workerStarted();
    try {
        state->worker = std::thread(runRequest, state, url, std::move(target),
                                    static_cast<std::size_t>(std::min<std::uint64_t>(chunkSize, SIZE_MAX)), transport);
    } catch (...) {
        workerEnded();
        throw;
    }
    return state;
}

std::optional<Bytes> pollChunk(ResponseState& state) {
    std::lock_guard lock(state.mutex);
    if (state.chunks.empty())
        return std::nullopt;
    Bytes chunk = std::move(state.chunks.front());
    state.chunks.pop_front();
    return chunk;
}

bool isExhausted(const ResponseState& state) {
    std::lock_guard lock(state.mutex);
    return state.finished && state.chunks.empty();
}

std::string errorOf(const ResponseState& state) {
    std::lock_guard lock(state.mutex);
    return state.error;
}

// Why a response fails a download: the transfer's own reason once it has one, else its status.
std::string refusalOf(const ResponseState& state, std::int64_t status) {
    std::string error = errorOf(state);
    return error.empty() ? "HTTP " + std::to_string(status) : error;
}

void finish(DownloadState& download, const std::string& error) {
    releaseTarget(download);
    if (!error.empty()) {
        download.file.abandon();
        {
            std::lock_guard lock(download.mutex);
            download.error = error;
        }
        logger().warn("Download of {} failed: {}", download.destination, error);
    }
    download.ok = error.empty();
    download.done = true;
    FrameRequests::request("download");
}

// True when the download needs no more pumping.
bool pump(DownloadState& download) {
    if (download.done)
        return true;
    if (download.cancelled) {
        download.file.abandon();
        releaseTarget(download);
        return true;
    }
    ResponseState& response = *download.response;
    if (!response.ready)
        return false;
    const auto cannotWrite = [&](const ReplaceOutcome& outcome) {
        return "could not write to " + download.destination + ": " + outcome.reason;
    };
    if (!download.started) {
        download.started = true;
        download.status = response.status.load();
        download.contentLength = response.contentLength.load();
        if (download.status != 200) {
            finish(download, refusalOf(response, download.status));
            return true;
        }
        const std::filesystem::path destination(download.destination);
        if (destination.has_parent_path()) {
            std::error_code ignored;
            std::filesystem::create_directories(destination.parent_path(), ignored);
        }
        if (const ReplaceOutcome opened = download.file.open(download.destination);
            opened.result != ReplaceResult::kReplaced) {
            finish(download, cannotWrite(opened));
            return true;
        }
    }
    while (std::optional<Bytes> chunk = pollChunk(response)) {
        const ReplaceOutcome written =
            download.file.write(std::string_view(reinterpret_cast<const char*>(chunk->data()), chunk->size()));
        if (written.result != ReplaceResult::kReplaced) {
            finish(download, cannotWrite(written));
            return true;
        }
        download.received += chunk->size();
    }
    if (!isExhausted(response))
        return false;
    download.status = response.status.load();
    download.contentLength = response.contentLength.load();
    if (download.status != 200 || !response.ok) {
        finish(download, refusalOf(response, download.status));
        return true;
    }
    if (download.contentLength != 0 && download.contentLength != download.received) {
        finish(download, "received " + std::to_string(download.received) + " of " +
                             std::to_string(download.contentLength) + " bytes");
        return true;
    }
    // A failed flush loses the end of the file as surely as a failed write; the target is checked once more.
    const ReplaceOutcome committed = download.file.commit();
    finish(download, committed.result == ReplaceResult::kReplaced ? std::string() : cannotWrite(committed));
    return true;
}

void runDownload(std::shared_ptr<DownloadState> state) noexcept {
    try {
        try {
            Channel& ch = channel();
            std::uint64_t seen = 0;
            {
                std::lock_guard lock(ch.mutex);
                seen = ch.notifications;
            }
            while (!pump(*state)) {
                std::unique_lock lock(ch.mutex);
                ch.changed.wait_for(lock, std::chrono::milliseconds(250), [&] { return ch.notifications != seen; });
                seen = ch.notifications;
            }
        } catch (const std::exception& error) {
            finish(*state, error.what());
        }
    } catch (...) {
        // Only finish() itself can get here (an allocation while reporting): the handles still see not done.
    }
    state->request.reset();
    state.reset();
    workerEnded();
}

} // namespace

ResponseState::~ResponseState() {
    letGo(worker);
}

DownloadState::~DownloadState() {
    letGo(worker);
}

Transport production() {
    Transport transport;
    transport.host = allowedHost;
    return transport;
}

void notify() {
    Channel& ch = channel();
    {
        std::lock_guard lock(ch.mutex);
        ++ch.notifications;
    }
    ch.changed.notify_all();
}

std::size_t liveWorkers() {
    std::lock_guard lock(channel().mutex);
    return channel().liveWorkers;
}

void throwHttpError(const std::string& message) {
    logger().warn("HTTP GET failed: {}", message);
    throw std::runtime_error(message);
}

std::string parseAndValidateUrl(const std::string& url, std::string_view host) {
    constexpr std::string_view scheme = "https://";
    if (!url.starts_with(scheme))
        throwHttpError("Only HTTPS URLs are supported");
    if (url.find('#') != std::string::npos)
        throwHttpError("URL fragments are not supported");
    const std::size_t restAt = url.find_first_of("/?", scheme.size());
    const std::string authority =
        url.substr(scheme.size(), restAt == std::string::npos ? std::string::npos : restAt - scheme.size());
    if (authority.empty())
        throwHttpError("URL is missing a host");
    if (authority.find('@') != std::string::npos)
        throwHttpError("Userinfo in URL is not supported");
    const std::size_t colon = authority.find(':');
    const std::string name = lowerAscii(authority.substr(0, colon));
    // With no allowed host configured nothing is allowed, the empty name of "https://:443/" included.
    if (host.empty() || name != host)
        throwHttpError("URL host is not allowlisted");
    if (colon != std::string::npos) {
        std::string_view port = std::string_view(authority).substr(colon + 1);
        if (!port.empty()) {
            if (!allDigits(port))
                throwHttpError("URL port is invalid");
            // Compared as digits, so a number of any length is refused the same way instead of overflowing.
            while (port.size() > 1 && port.front() == '0')
                port.remove_prefix(1);
            if (port != "443")
                throwHttpError("Only port 443 is supported");
        }
    }
    if (restAt == std::string::npos)
        return "/";
    const std::string rest = url.substr(restAt);
    return rest.front() == '?' ? "/" + rest : rest;
}

QvHttpsResponse get(const std::string& url, std::uint64_t chunkSize, const Transport& transport) {
    return QvHttpsResponse(startRequest(url, chunkSize, transport));
}

QvHttpsDownload download(const std::string& url, const std::string& path, std::uint64_t chunkSize,
                         const Transport& transport) {
    // Refused before anything starts, as a refused URL is: a name the system would cut, or a target that the
    // rename would turn from a FIFO, device, socket or folder into a regular file.
    if (const std::string refusal = replacementRefusal(path); !refusal.empty()) {
        const bool nul = path.find('\0') != std::string::npos;
        const std::string message = "Download target refused: " + (nul ? refusal : path + ": " + refusal);
        logger().warn("{}", message);
        throw std::runtime_error(message);
    }
    auto state = std::make_shared<DownloadState>();
    state->destination = path;
    const std::string target = targetOf(path);
    if (!claimTarget(target)) {
        const std::string message = "Download target refused: " + path + ": another download is writing it";
        logger().warn("{}", message);
        throw std::runtime_error(message);
    }
    state->target = target;
    try {
        state->response = startRequest(url, chunkSize, transport);
        state->request.emplace(state->response);
    } catch (...) {
        releaseTarget(*state);
        throw;
    }
    workerStarted();
    try {
        state->worker = std::thread(runDownload, state);
    } catch (...) {
        workerEnded();
        releaseTarget(*state);
        throw;
    }
    return QvHttpsDownload(state);
}

} // namespace Quorvel::Https::detail

namespace Quorvel::Https {

QvHttpsResponse get(const std::string& url, std::uint64_t chunkSize) {
    return detail::get(url, chunkSize, detail::production());
}

QvHttpsDownload download(const std::string& url, const std::string& path, std::uint64_t chunkSize) {
    return detail::download(url, path, chunkSize, detail::production());
}

} // namespace Quorvel::Https

using Quorvel::Https::detail::DownloadState;
using Quorvel::Https::detail::ResponseState;

// Releasing the last handle aborts the transfer without waiting for it, so that no thread holding a lock the
// worker may need (a Python host's interpreter lock, through the frame request) ever waits on the worker.
struct QvHttpsResponse::Lease {
    explicit Lease(std::shared_ptr<ResponseState> shared) : state(std::move(shared)) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { state->abandoned = true; }
    const std::shared_ptr<ResponseState> state;
};

struct QvHttpsDownload::Lease {
    explicit Lease(std::shared_ptr<DownloadState> shared) : state(std::move(shared)) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() {
        state->cancelled = true;
        Quorvel::Https::detail::notify();
    }
    const std::shared_ptr<DownloadState> state;
};

QvHttpsResponse::QvHttpsResponse(std::shared_ptr<ResponseState> state)
    : lease_(std::make_shared<Lease>(std::move(state))) {}

bool QvHttpsResponse::ready() const {
    return lease_->state->ready;
}

std::int64_t QvHttpsResponse::status() const {
    return lease_->state->status;
}

std::uint64_t QvHttpsResponse::contentLength() const {
    return lease_->state->contentLength;
}

std::optional<std::vector<std::uint8_t>> QvHttpsResponse::poll() const {
    return Quorvel::Https::detail::pollChunk(*lease_->state);
}

bool QvHttpsResponse::exhausted() const {
    return Quorvel::Https::detail::isExhausted(*lease_->state);
}

bool QvHttpsResponse::ok() const {
    return lease_->state->ok;
}

std::string QvHttpsResponse::error() const {
    return Quorvel::Https::detail::errorOf(*lease_->state);
}

QvHttpsDownload::QvHttpsDownload(std::shared_ptr<DownloadState> state)
    : lease_(std::make_shared<Lease>(std::move(state))) {}

bool QvHttpsDownload::done() const {
    return lease_->state->done;
}

bool QvHttpsDownload::ok() const {
    return lease_->state->ok;
}

std::int64_t QvHttpsDownload::status() const {
    return lease_->state->status;
}

std::uint64_t QvHttpsDownload::received() const {
    return lease_->state->received;
}

std::uint64_t QvHttpsDownload::contentLength() const {
    return lease_->state->contentLength;
}

std::string QvHttpsDownload::error() const {
    std::lock_guard lock(lease_->state->mutex);
    return lease_->state->error;
}
