// The bodies of the entry points of <quorvel/compute.h> that take data out of the core (the legacy scene document,
// the manipulator document, the performance report, binary FBX), which the exported functions and the Python module
// both call. A failure is logged on the "Scene" channel and answered with the empty value.
#include "io/io_entry_points.h"

#include "foundation/boundary.h"
#include "io/fbx/fbx_export.h"
#include "io/reports.h"
#include "io/serialise.h"
#include "io/serialise_filters.h"

using Quorvel::Boundary::guarded;

namespace {

constexpr QvLoggingName kScene = QvLoggingName::kScene;

} // namespace

namespace Quorvel::Entry {

std::string serialiseToJson(bool first, bool animation, bool third) {
    return guarded(kScene, "QvSerialiseToJson", std::string{},
                   [&] { return Quorvel::Serialise::toJson(first, animation, third); });
}

std::string serialiseManipulatorToJson(bool flag) {
    return guarded(kScene, "QvSerialiseManipulatorToJson", std::string{},
                   [&] { return Quorvel::Serialise::manipulatorToJson(flag); });
}

bool serialiseIsAlive(QvEntity entity) {
    return guarded(kScene, "QvSerialiseIsAlive", false, [&] { return Quorvel::Serialise::isAlive(entity); });
}

std::string report() {
    return guarded(kScene, "QvReport", std::string{}, [] { return Quorvel::Serialise::report(); });
}

std::vector<std::uint8_t> exportFbx(const QvFBXExportOptions& options) {
    // The export scene lives for this call only.
    return guarded(kScene, "QvExportFbx", std::vector<std::uint8_t>{},
                   [&] { return Quorvel::FBX::encode(Quorvel::FBX::gather(options)); });
}

} // namespace Quorvel::Entry
