// Exported reads of a solver's current samples and of its evaluated animation: thin calls of the definitions they
// share with the Python module (samples/sample_entry_points.h).
#include <quorvel/samples.h>

#include "samples/sample_entry_points.h"

std::shared_ptr<const QvSimulationSample> QvCurrentSimulationSample(QvEntity solver) {
    return Quorvel::Entry::currentSimulationSample(solver);
}

std::shared_ptr<const QvAnimationSample> QvCurrentAnimationSample(QvEntity solver) {
    return Quorvel::Entry::currentAnimationSample(solver);
}

std::shared_ptr<const QvOutputSample> QvCurrentOutputSample(QvEntity solver) {
    return Quorvel::Entry::currentOutputSample(solver);
}

Quorvel::Math::Matrix4<double> QvRigidOutputMatrix(QvEntity entity, QvStatus* status) {
    return Quorvel::Entry::rigidOutputMatrix(entity, status);
}

QvStatus QvAnimationEvaluate(QvEntity solver, int frame, std::vector<QvEntity>& entities,
                             std::vector<Quorvel::Math::Matrix4<double>>& matrices) {
    return Quorvel::Entry::animationEvaluate(solver, frame, entities, matrices);
}
