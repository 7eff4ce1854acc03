// The default saveScene: the legacy scene document, with the name it is saved under as its ui filename.
#include "io/serialise.h"
#include "scene/host/file_replacement.h"
#include "scene/host/host.h"
#include "foundation/logging.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <spdlog/spdlog.h>

namespace Quorvel::Host {

QvStatus Interface::saveScene(std::string fname) {
    auto* log = Logging::get(QvLoggingName::kHost);

    rapidjson::Document document;
    document.Parse(Serialise::toJson(false, false, false).c_str());
    if (document.HasParseError()) {
        log->error("JSON parse error: {}", rapidjson::GetParseError_En(document.GetParseError()));
        return kFailure;
    }

    if (document.IsObject()) {
        const auto ui = document.FindMember("ui");
        if (ui != document.MemberEnd() && ui->value.IsObject()) {
            const auto filename = ui->value.FindMember("filename");
            if (filename != ui->value.MemberEnd())
                filename->value.SetString(fname.c_str(), static_cast<rapidjson::SizeType>(fname.size()),
                                          document.GetAllocator());
        }
    }

    const ReplaceOutcome outcome = replaceFile(fname, Serialise::toPrettyText(document));
    switch (outcome.result) {
    case ReplaceResult::kReplaced:
        return kSuccess;
    case ReplaceResult::kCannotCreate:
        log->error("Failed to open file for writing: {}", fname);
        return kFailure;
    case ReplaceResult::kCannotWrite:
        log->error("Failed to write file: {} ({})", fname, outcome.reason);
        return kFailure;
    }
    return kFailure;
}

} // namespace Quorvel::Host
