// Stage 7 of the solver's frame step: the simulation and the animation blended into the output the host reads.
//
// The usual output is a derived payload, which only names the payloads it comes from and is expanded when read, so
// a frame's output costs one shared reference. Only a blend strictly between 0 and 1 with joint projection on
// blends the records here, and then puts each projected child where its blended joint holds it.
#include "archetypes/solver/solver_archetype.h"

#include "foundation/math/interpolate.h"
#include "foundation/registry/globals.h"
#include "records/joint.h"
#include "records/packed_buffer.h"
#include "records/solver.h"
#include "samples/packing.h"
#include "samples/sampler.h"
#include "scene/archetype_kinds.h"
#include "scene/hierarchy.h"

#include <algorithm>
#include <cstdint>

namespace Quorvel {

QvStatus QvSolver::_blendOutput(QvEntity solver, std::int32_t frame) const {
    const QvStatus status = _blendSimulationOutput(solver, frame);
    auto& output = QvRegistry.get<QvOutputBufferComponent>(solver);
    // A negative frame, read as unsigned, is past the end: the last frame.
    output.currentIndex = output.clamped(static_cast<std::uint64_t>(static_cast<std::int64_t>(frame)));
    return status;
}

QvStatus QvSolver::_blendSimulationOutput(QvEntity solver, std::int32_t frame) const {
    const auto m = static_cast<std::uint64_t>(std::clamp(frame, 0, solverFrameBound()));
    const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    const auto every = static_cast<std::uint64_t>(std::max(settings.simulateEvery, 1));
    const std::uint64_t k = m - m % every;
    const float blend = settings.blend;

    const auto& simulation = QvRegistry.get<QvSimulationBufferComponent>(solver);
    const auto& animation = QvRegistry.get<QvAnimationBufferComponent>(solver);
    auto& output = QvRegistry.get<QvOutputBufferComponent>(solver);

    if (settings.projectOnBlend && blend > 0.0f && blend < 1.0f) {
        const auto simulated = simulation.at(k);
        const auto animated = animation.at(k);
        const auto previous = k >= 1 ? simulation.at(k - 1) : nullptr;
        QvOutputSample blended;
        Packing::blend(*simulated, previous.get(), animated.get(), blend, blended);
        for (const QvEntity root : Scene::roots(solver))
            if (Archetypes::isarchetype(root, kMarker))
                _applyJointProjection(*simulated, blended, root, blend);
        Sampler::insert(output, blended, m);
    } else {
        const auto previous = k > 0 ? simulation.payload(k - 1) : nullptr;
        output.assign(m,
                      Packing::derive(simulation.payload(k), previous, animation.payload(k), blend,
                                      output.empty() ? nullptr : output.payload(m)),
                      QvSampleState::kActive);
    }
    output.currentIndex = output.clamped(m);
    return kSuccess;
}

void _applyJointProjection(const QvSimulationSample& simulation, QvOutputSample& output, QvEntity entity, float blend) {
    const std::vector<QvEntity> children = Scene::getChildren(entity);
    if (children.empty())
        return;
    const auto parentOutput = output.transforms.find(entity);
    const auto parentSimulated = simulation.transforms.find(entity);
    if (parentOutput == output.transforms.end() || parentSimulated == simulation.transforms.end())
        return;
    const Math::Matrix4<double> placed = parentOutput->second.matrix;
    const Math::Matrix4<double> inverse = parentSimulated->second.matrix.inverted();

    for (const QvEntity child : children) {
        // A disabled or removed marker, one of another solver or any other kind of child has no record here: it
        // and its subtree keep what the blend gave them.
        const auto childOutput = output.transforms.find(child);
        const auto childSimulated = simulation.transforms.find(child);
        const auto* joint = QvRegistry.try_get<QvJointComponent>(child);
        if (childOutput == output.transforms.end() || childSimulated == simulation.transforms.end() || joint == nullptr)
            continue;
        const Math::Matrix4<double> local = inverse * childSimulated->second.matrix;
        const Math::Matrix4<double> interpolated = Math::interpolateMatrix(joint->parentFrame, local, blend);
        const auto moved = placed * interpolated[3];
        auto& column = childOutput->second.matrix[3];
        column[0] = moved[0];
        column[1] = moved[1];
        column[2] = moved[2];
        _applyJointProjection(simulation, output, child, blend);
    }
}

} // namespace Quorvel
