/*
 * Gives each logging name a channel: an spdlog logger plus one std::ostream per level that feeds
 * it. Channels are made by init or create, or on first use by get and log, and live until destroy.
 * A record passes from the logger to a StreamSink, which formats it and writes it to the output
 * stream that was set when the channel was made. The channel table is guarded by its own lock,
 * while all sinks share a second one for the actual writing. The print and warning streams are
 * separate atomic pointers that can be redirected at any time.
 */
#include "foundation/logging.h"

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/sink.h>
#include <spdlog/spdlog.h>

#include <array>
#include <atomic>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <unordered_map>

namespace Quorvel {

namespace {

// Indexed by the number of a QvLoggingName, so the order must follow that enum. The length also
// sets how many channels init makes and how many loggers can be published.
constexpr std::array<const char*, 13> kLoggerNames{
    "Quorvel",           "Scene",         "Solver", "Marker", "Evaluation", "DG",       "Properties",
    "ManipulatorSystem", "PhysicsSystem", "Host",   "Python", "Anim",       "Renderer",
};

// One stream for each spdlog level from trace (0) to critical (5); off gets none.
constexpr int kStreamLevels = 6;

QvLoggingLevel clampLevel(QvLoggingLevel level) {
    return static_cast<std::uint16_t>(level) > static_cast<std::uint16_t>(QvLoggingLevel::kOff) ? QvLoggingLevel::kOff
                                                                                                : level;
}

// Converts by number, so the values of QvLoggingLevel have to line up with spdlog's levels.
// Clamping first keeps a larger value from becoming a level that spdlog does not define.
spdlog::level::level_enum toSpdlog(QvLoggingLevel level) {
    return static_cast<spdlog::level::level_enum>(static_cast<int>(clampLevel(level)));
}

// Every sink of this unit writes under this one lock: several channels usually share one std::ostream, and
// spdlog's own ostream sinks lock per sink only.
std::mutex& outputLock() {
    // Never destroyed, since the loggers that write under it can outlive static destruction too.
    static auto* lock = new std::mutex;
    return *lock;
}

// Holds the stream by reference, so the stream must outlive every logger that uses the sink.
class StreamSink final : public spdlog::sinks::sink {
public:
    explicit StreamSink(std::ostream& stream)
        : stream_(stream), formatter_(std::make_unique<spdlog::pattern_formatter>()) {}

    void log(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t formatted;
        std::lock_guard lock(outputLock());
        // Formatting happens under the lock as well, because set_formatter can replace the
        // formatter from another thread.
        formatter_->format(msg, formatted);
        stream_.write(formatted.data(), static_cast<std::streamsize>(formatted.size()));
    }

    void flush() override {
        std::lock_guard lock(outputLock());
        stream_.flush();
    }

    void set_pattern(const std::string& pattern) override {
        // Takes no lock itself: set_formatter locks the same non-recursive mutex, and holding it
        // here would deadlock.
        set_formatter(std::make_unique<spdlog::pattern_formatter>(pattern));
    }

    void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override {
        std::lock_guard lock(outputLock());
        formatter_ = std::move(formatter);
    }

private:
    std::ostream& stream_;
    std::unique_ptr<spdlog::formatter> formatter_;
};

// Stream syntax becomes records: each flush logs the whole buffer as one record.
class QvLoggingStreamBuffer final : public std::stringbuf {
public:
    QvLoggingStreamBuffer(spdlog::logger* logger, std::int32_t level)
        : std::stringbuf(std::ios_base::in | std::ios_base::out), logger_(logger), level_(level) {}

protected:
    // Runs when the stream is flushed, for example by std::endl; text that is not flushed stays in
    // the buffer and is not logged. One trailing newline is dropped because the formatter ends the
    // record with its own: "a\nb\n" is logged as the single record "a\nb". Flushing an empty
    // buffer logs an empty record.
    int sync() override {
        std::string text = str();
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        logger_->log(static_cast<spdlog::level::level_enum>(level_), spdlog::string_view_t(text));
        // Empties the buffer so that the next record does not repeat this text.
        str(std::string());
        return 0;
    }

private:
    spdlog::logger* logger_;
    std::int32_t level_;
};

class QvLoggingStream final : public std::ostream {
public:
    // The base is built before buffer_ exists, so it starts with a null buffer. Attaching the real
    // one in the body also clears the error state that the null buffer set.
    QvLoggingStream(spdlog::logger* logger, std::int32_t level) : std::ostream(nullptr), buffer_(logger, level) {
        rdbuf(&buffer_);
    }

private:
    QvLoggingStreamBuffer buffer_;
};

class NullBuffer final : public std::streambuf {
protected:
    // Returning anything but eof reports success, so the discarding stream never turns bad.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

class NullStream final : public std::ostream {
public:
    NullStream() : std::ostream(nullptr) { rdbuf(&buffer_); }

private:
    NullBuffer buffer_;
};

// The streams hold a raw pointer to the logger. Both sit on the heap, so moving a Channel leaves
// that pointer valid, and the streams are destroyed before the logger because they are declared
// after it.
struct Channel {
    std::unique_ptr<spdlog::logger> logger;
    std::array<std::unique_ptr<QvLoggingStream>, kStreamLevels> streams;
};

struct Channels {
    std::mutex lock;
    std::unordered_map<QvLoggingName, Channel> table;
    // The loggers of the named channels, published as they are made and withdrawn before they are deleted, both
    // under the lock: every computed graph node fetches its channel, and a lock per fetch would cost more than the
    // rest of the fetch. Other names go through the table only.
    std::array<std::atomic<spdlog::logger*>, kLoggerNames.size()> published{};
};

// Never destroyed: static destructors of other units may still log during process exit.
Channels& channels() {
    static auto* instance = new Channels;
    return *instance;
}

// The print and warning streams. Process-wide rather than in the registry context: a host redirects them before
// start-up, and any thread reads them.
struct OutputStreams {
    std::atomic<std::ostream*> out{&std::cout};
    std::atomic<std::ostream*> error{&std::cerr};
};

// Never destroyed, like the channels that write to the streams.
OutputStreams& outputStreams() {
    static auto* instance = new OutputStreams;
    return *instance;
}

// The caller holds all.lock and has checked that the name has no channel yet. The sink binds to
// the output stream in force now, so a later redirection does not reach this channel.
Channel& createLocked(Channels& all, QvLoggingName name) {
    auto sink = std::make_shared<StreamSink>(getLoggingOutStream());
    auto logger = std::make_unique<spdlog::logger>(Logging::loggerName(name), std::move(sink));
    // Takes the output lock while the channels' lock is held, which fixes the order of the two:
    // channels first, output second.
    logger->set_pattern(Logging::kLinePattern, spdlog::pattern_time_type::local);
    logger->set_level(spdlog::level::info);

    Channel channel;
    for (int level = 0; level < kStreamLevels; ++level)
        channel.streams[static_cast<std::size_t>(level)] = std::make_unique<QvLoggingStream>(logger.get(), level);
    channel.logger = std::move(logger);
    Channel& made = all.table.emplace(name, std::move(channel)).first->second;
    // Published last, once the logger is fully set up; the release store pairs with the acquire
    // load in get, so a thread that sees the pointer also sees the finished logger.
    if (const auto index = static_cast<std::size_t>(name); index < all.published.size())
        all.published[index].store(made.logger.get(), std::memory_order_release);
    return made;
}

Channel& findOrCreateLocked(Channels& all, QvLoggingName name) {
    auto found = all.table.find(name);
    return found != all.table.end() ? found->second : createLocked(all, name);
}

} // namespace

namespace Logging {

// A number past the table gets the first name: 13 is out of range and yields "Quorvel", while 5
// yields "DG".
const char* loggerName(QvLoggingName name) {
    const auto index = static_cast<std::size_t>(name);
    return index < kLoggerNames.size() ? kLoggerNames[index] : kLoggerNames[0];
}

QvStatus init() {
    // create refuses a name that already has a channel, and that result is ignored here, so
    // calling init again keeps existing channels and their levels.
    for (std::size_t index = 0; index < kLoggerNames.size(); ++index)
        create(static_cast<QvLoggingName>(index));
    return kSuccess;
}

QvStatus create(QvLoggingName name) {
    auto& all = channels();
    std::lock_guard lock(all.lock);
    if (all.table.contains(name))
        return kFailure;
    createLocked(all, name);
    return kSuccess;
}

// The usual path is one atomic load without a lock. A channel not made yet, or a name outside the
// table, takes the locked path, which creates it at info level if needed. The pointer stays owned
// by the channel and must not be used after destroy.
spdlog::logger* get(QvLoggingName name) {
    auto& all = channels();
    if (const auto index = static_cast<std::size_t>(name); index < all.published.size())
        if (spdlog::logger* logger = all.published[index].load(std::memory_order_acquire))
            return logger;
    std::lock_guard lock(all.lock);
    return findOrCreateLocked(all, name).logger.get();
}

std::ostream& log(QvLoggingLevel level, QvLoggingName name) {
    const auto index = static_cast<std::size_t>(level);
    // A level without a stream of its own, such as one past the last index, falls back to the info
    // stream.
    const std::size_t stream = index < kStreamLevels ? index : static_cast<std::size_t>(QvLoggingLevel::kInfo);
    auto& all = channels();
    std::lock_guard lock(all.lock);
    return *findOrCreateLocked(all, name).streams[stream];
}

QvStatus setLevel(QvLoggingLevel level) {
    const auto value = toSpdlog(level);
    // Reaches the loggers in spdlog's registry, the default logger among them. The channels'
    // loggers are not registered there, hence the loop below. A channel made afterwards starts at
    // info again.
    spdlog::set_level(value);
    auto& all = channels();
    std::lock_guard lock(all.lock);
    for (auto& [name, channel] : all.table)
        channel.logger->set_level(value);
    return kSuccess;
}

QvStatus setLevel(QvLoggingLevel level, QvLoggingName name) {
    auto& all = channels();
    std::lock_guard lock(all.lock);
    // Only looks the channel up: setting the level of a name without a channel fails instead of
    // creating one.
    auto found = all.table.find(name);
    if (found == all.table.end())
        return kFailure;
    found->second.logger->set_level(toSpdlog(level));
    return kSuccess;
}

QvLoggingLevel getLevel(QvLoggingName name) {
    auto& all = channels();
    std::lock_guard lock(all.lock);
    // Throws std::out_of_range when the name has no channel, where setLevel returns kFailure.
    const auto& channel = all.table.at(name);
    return clampLevel(static_cast<QvLoggingLevel>(channel.logger->level()));
}

QvStatus destroy() {
    auto& all = channels();
    std::lock_guard lock(all.lock);
    // Withdrawn before the table is cleared, so a later get cannot pick up a deleted logger.
    // Pointers and streams handed out earlier die with the table, so no thread may still be using
    // them. A get or log after this makes a fresh channel.
    for (auto& logger : all.published)
        logger.store(nullptr, std::memory_order_release);
    all.table.clear();
    return kSuccess;
}

} // namespace Logging

void setLoggingOutStream(std::ostream* stream) {
    // Stored first, because the sink on the next line reads it back; a null stream makes that sink
    // write to std::cout. Only spdlog's default logger is replaced here, and it starts at info
    // level.
    outputStreams().out.store(stream);
    auto logger = std::make_shared<spdlog::logger>("Quorvel", std::make_shared<StreamSink>(getLoggingOutStream()));
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::off);
    spdlog::set_default_logger(std::move(logger));
}

void setLoggingErrorStream(std::ostream* stream) {
    outputStreams().error.store(stream);
}

std::ostream& getLoggingOutStream() {
    // Loaded once into a local, so the null test and the use see the same pointer even if another
    // thread redirects the stream in between.
    std::ostream* stream = outputStreams().out.load();
    return stream ? *stream : std::cout;
}

std::ostream& getLoggingErrorStream() {
    std::ostream* stream = outputStreams().error.load();
    return stream ? *stream : std::cerr;
}

std::ostream& _QvPrint() {
    return getLoggingOutStream();
}
std::ostream& _QvWarning() {
    return getLoggingErrorStream();
}

std::ostream& _QvDebug() {
    // Discards whatever is written, and is never destroyed, so it can still be written to during
    // process exit.
    static auto* stream = new NullStream;
    return *stream;
}

} // namespace Quorvel
