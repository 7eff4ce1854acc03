// Replacing a file's contents so that the old contents survive any failure: the new text goes to a temporary file
// in the target's folder, which is checked after writing, flushed to disk and closed, then renamed over the target.
// A reader therefore sees either the old file or the complete new one, never a truncated mix. The target itself is
// never opened, so a FIFO cannot block the writer. Any thread; nothing is shared between calls.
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

} // namespace Quorvel
