/*
 * Writes new contents to a temporary file and then renames it over the target. A replacement goes
 * through open, write and commit in that order; fd_ and temporary_ record what is still pending,
 * and abandon undoes whatever they name. Open resolves the target once and commit works on that
 * stored path. replaceFile runs the three steps in one go.
 */
#include "foundation/file_replacement.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Quorvel {

namespace {

namespace fs = std::filesystem;

// Together with the process id this gives each attempt in the process its own name, whichever
// thread or object makes it.
std::atomic<unsigned> gTemporaryCounter{0};

std::string systemReason(int error) {
    return std::system_category().message(error);
}

// For a link that names nothing, canonical reports an error and the path of the link itself is
// used.
fs::path resolveTarget(const std::string& path) {
    std::error_code error;
    if (fs::is_symlink(path, error)) {
        fs::path resolved = fs::canonical(path, error);
        if (!error)
            return resolved;
    }
    return fs::path(path);
}

// Empty when the target may be replaced: it does not exist, or it is a regular file. stat follows links, so a link
// to a device is judged by the device.
std::string refusal(const fs::path& target) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0 || S_ISREG(existing.st_mode))
        return {};
    if (S_ISDIR(existing.st_mode))
        return "the target is a folder, not a regular file";
    return "the target is a device, FIFO or socket, not a regular file";
}

// A write may accept only part of the text, so the rest is offered again until none is left. On
// false, errno still holds the failed write's error.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be flushed does not undo a completed replacement.
void flushFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A bare name such as "a.txt" has no parent path, so its folder is the current one. The temporary
// file must share the target's folder because a rename cannot cross file systems.
fs::path folderOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

} // namespace

std::string replacementRefusal(const std::string& path) {
    if (path.find('\0') != std::string::npos)
        return "the path holds a NUL byte";
    return path.empty() ? std::string() : refusal(resolveTarget(path));
}

FileReplacement::~FileReplacement() {
    abandon();
}

ReplaceOutcome FileReplacement::open(const std::string& path) {
    abandon();
    if (path.find('\0') != std::string::npos)
        return {ReplaceResult::kRefused, "the path holds a NUL byte"};
    if (path.empty())
        return {ReplaceResult::kCannotCreate, systemReason(ENOENT)};
    const fs::path target = resolveTarget(path);
    if (std::string reason = refusal(target); !reason.empty())
        return {ReplaceResult::kRefused, std::move(reason)};

    // O_EXCL creates the name or fails, never opening what is already there: a link planted under the name of
    // the next temporary file is passed over like any other taken name.
    fs::path temporary;
    // Only a name that is already taken leads to another attempt, with the next counter value; any
    // other error ends the search at once.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary = folderOf(target) / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(gTemporaryCounter.fetch_add(1)));
        fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ < 0 && errno != EEXIST)
            return {ReplaceResult::kCannotCreate, systemReason(errno)};
    }
    if (fd_ < 0)
        return {ReplaceResult::kCannotCreate, systemReason(EEXIST)};

    struct stat existing {};
    // The mode given to open is cut by the umask, whereas fchmod sets the bits exactly: with umask
    // 022 the new file starts as 0644 and becomes 0640 for a 0640 target. The mask drops the file
    // type bits.
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd_, existing.st_mode & 07777);
    path_ = path;
    resolved_ = target.string();
    temporary_ = temporary.string();
    return {};
}

ReplaceOutcome FileReplacement::write(std::string_view bytes) {
    if (fd_ < 0)
        return {ReplaceResult::kCannotWrite, systemReason(EBADF)};
    if (writeAll(fd_, bytes))
        return {};
    // Built before abandon, whose close and unlink may overwrite errno.
    ReplaceOutcome outcome{ReplaceResult::kCannotWrite, systemReason(errno)};
    abandon();
    return outcome;
}

ReplaceOutcome FileReplacement::commit() {
    if (fd_ < 0)
        return {ReplaceResult::kCannotWrite, systemReason(EBADF)};
    // The first error is the one reported, but the descriptor is closed even when the flush
    // failed.
    int error = ::fsync(fd_) == 0 ? 0 : errno;
    if (::close(fd_) != 0 && error == 0)
        error = errno;
    // Cleared whatever close returned: the number may already belong to another file, which a
    // later abandon would otherwise close.
    fd_ = -1;
    const fs::path target(resolved_);
    std::string reason = error == 0 ? refusal(target) : std::string();
    if (error == 0 && reason.empty() && ::rename(temporary_.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0 || !reason.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        if (!reason.empty())
            return {ReplaceResult::kRefused, std::move(reason)};
        return {ReplaceResult::kCannotWrite, systemReason(error)};
    }
    // The temporary name no longer exists after the rename; forgetting it keeps the destructor
    // from unlinking that name.
    temporary_.clear();
    flushFolder(folderOf(target));
    return {};
}

// The two members are checked separately and reset, so repeated calls, and the destructor after a
// commit, do nothing.
void FileReplacement::abandon() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

ReplaceOutcome replaceFile(const std::string& path, std::string_view text) {
    FileReplacement replacement;
    if (ReplaceOutcome opened = replacement.open(path); opened.result != ReplaceResult::kReplaced)
        return opened;
    if (ReplaceOutcome written = replacement.write(text); written.result != ReplaceResult::kReplaced)
        return written;
    return replacement.commit();
}

} // namespace Quorvel
