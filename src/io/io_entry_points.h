// The entry points that take data out of the core, one definition for the exported functions of <quorvel/compute.h>
// and for the Python module. Each is named after its exported function (see foundation/boundary.h) and behaves as
// documented there; nothing throws. Main thread only.
#pragma once

#include <quorvel/fbx_options.h>
#include <quorvel/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvel::Entry {

std::string serialiseToJson(bool first, bool animation, bool third);
std::string serialiseManipulatorToJson(bool flag);
bool serialiseIsAlive(QvEntity entity);
std::string report();
std::vector<std::uint8_t> exportFbx(const QvFBXExportOptions& options);

} // namespace Quorvel::Entry
