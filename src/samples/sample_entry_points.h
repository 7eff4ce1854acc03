// The sample entry points, one definition for the exported functions of <quorvel/samples.h> and for the Python
// module. Each is named after its exported function (see foundation/boundary.h) and behaves as documented there;
// nothing throws. Main thread only.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <memory>
#include <vector>

namespace Quorvel::Entry {

std::shared_ptr<const QvSimulationSample> currentSimulationSample(QvEntity solver);
std::shared_ptr<const QvAnimationSample> currentAnimationSample(QvEntity solver);
std::shared_ptr<const QvOutputSample> currentOutputSample(QvEntity solver);
Math::Matrix4<double> rigidOutputMatrix(QvEntity entity, QvStatus* status);
QvStatus animationEvaluate(QvEntity solver, int frame, std::vector<QvEntity>& entities,
                           std::vector<Math::Matrix4<double>>& matrices);

} // namespace Quorvel::Entry
