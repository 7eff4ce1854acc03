// The default saveScene: the registered scene writer's document, written through the atomic file replacement so
// that a save which fails for any reason leaves the previous file as it was.
#include "foundation/file_replacement.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/host/host.h"

#include <spdlog/spdlog.h>

#include <exception>

namespace Quorvel::Host {

QvStatus Interface::saveScene(std::string fname) {
    auto* log = Logging::get(QvLoggingName::kHost);

    const auto* writer = QvGlobals->ctx().find<QvSceneWriter>();
    if (writer == nullptr || writer->document == nullptr) {
        log->error("Scene not saved to {}: the scene writer is not built yet", fname);
        return kFailure;
    }
    std::string text;
    try {
        text = writer->document(fname);
    } catch (const std::exception& error) {
        log->error("Scene not saved to {}: {}", fname, error.what());
        return kFailure;
    }

    const ReplaceOutcome outcome = replaceFile(fname, text);
    switch (outcome.result) {
    case ReplaceResult::kReplaced:
        return kSuccess;
    case ReplaceResult::kCannotCreate:
        log->error("Failed to open file for writing: {}", fname);
        return kFailure;
    case ReplaceResult::kCannotWrite:
        log->error("Failed to write file: {} ({})", fname, outcome.reason);
        return kFailure;
    case ReplaceResult::kRefused:
        log->error("Scene not saved to {}: {}", fname, outcome.reason);
        return kFailure;
    }
    return kFailure;
}

} // namespace Quorvel::Host
