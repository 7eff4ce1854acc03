// Replacing a file's contents so that the old contents survive any failure: the new text goes to a temporary file
// in the target's folder, which is checked after writing, flushed to disk and closed, then renamed over the target.
// A reader therefore sees either the old file or the complete new one, never a truncated mix.
#pragma once

#include <string>
#include <string_view>

namespace Quorvel::Host {

enum class ReplaceResult {
    kReplaced,
    // No temporary file could be made beside the target (missing folder, no permission, empty name).
    kCannotCreate,
    // Writing, flushing, closing or the rename failed; the temporary file is gone and the target untouched.
    kCannotWrite,
};

struct ReplaceOutcome {
    ReplaceResult result{ReplaceResult::kReplaced};
    // The system's text for the error, empty on success.
    std::string reason;
};

// A symbolic link as target is followed, so the file it names is replaced and the link kept. An existing target's
// permission bits carry over to the new file; a new file gets the usual permissions under the process's umask.
ReplaceOutcome replaceFile(const std::string& path, std::string_view text);

} // namespace Quorvel::Host
