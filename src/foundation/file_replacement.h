// Replacing a file's contents so that the old contents survive any failure: the new bytes go to a fresh temporary
// file in the target's folder (created exclusively, so nothing planted under its name is followed or shared), which
// is flushed to disk and closed, then renamed over the target. A reader therefore sees either the old file or the
// complete new one, never a truncated mix, and two replacements of one target never write into one file: the last
// rename wins. The target itself is never opened, so a FIFO cannot block the writer. Any thread; nothing is shared
// between calls or objects.
#pragma once

#include <string>
#include <string_view>

namespace Quorvel {

enum class ReplaceResult {
    kReplaced,
    // No temporary file could be made beside the target (missing folder, no permission, empty name).
    kCannotCreate,
    // Writing, flushing, closing or the rename failed; the temporary file is gone and the target untouched.
    kCannotWrite,
    // Nothing was touched: the path holds a NUL byte (the system would cut the name there), or the target exists
    // and is not a regular file once symbolic links are followed (a device, FIFO, socket or folder), which a rename
    // would replace by a regular file.
    kRefused,
};

struct ReplaceOutcome {
    ReplaceResult result{ReplaceResult::kReplaced};
    // The system's text for the error, or why the target was refused; empty on success.
    std::string reason;
};

// A symbolic link as target is followed, so the file it names is replaced and the link kept; a link that names
// nothing is itself replaced by the new file. An existing target's permission bits carry over to the new file; a
// new file gets the usual permissions under the process's umask. The target is checked again just before the
// rename, which narrows, but cannot close, the window in which another process may put something else there.
ReplaceOutcome replaceFile(const std::string& path, std::string_view text);

// Why the path may not be replaced (a NUL byte, a target that is not a regular file), or empty when it may: the
// check replaceFile and FileReplacement::open make first, for callers that refuse before any work starts.
std::string replacementRefusal(const std::string& path);

// The same replacement written in pieces, for contents that arrive over time: open, write as often as needed, then
// commit. Every failure, and an object that goes without a commit, removes the temporary file and leaves the
// target as it was. One thread at a time per object.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Checks the target and makes the temporary file; kReplaced means it is ready for writing.
    ReplaceOutcome open(const std::string& path);
    // kReplaced, or kCannotWrite once anything could not be written (the replacement is then abandoned).
    ReplaceOutcome write(std::string_view bytes);
    // Flushes, closes and renames over the target, which is checked again first.
    ReplaceOutcome commit();
    // Removes the temporary file; the target stays as it was. Nothing happens when none is open.
    void abandon() noexcept;

    bool isOpen() const { return fd_ >= 0; }
    // The target as given to open, and the temporary file while one is open.
    const std::string& targetPath() const { return path_; }
    const std::string& temporaryPath() const { return temporary_; }

private:
    int fd_ = -1;
    std::string path_;
    // The file a link as target names: what is checked and renamed over.
    std::string resolved_;
    std::string temporary_;
};

} // namespace Quorvel
