// The bodies of the entry points of <quorvel/samples.h>, which the exported functions and the Python module both
// call: reads of a solver's current samples and of its evaluated animation. Samples are handed out as shared,
// immutable values, so nothing a caller holds is invalidated by later reads or buffer changes. Nothing throws: a
// failure is logged on the "Solver" channel and answered with the empty sample or the declared failure value.
#include "samples/sample_entry_points.h"

#include "foundation/boundary.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/packed_buffer.h"
#include "samples/anim_system.h"
#include "scene/matrices.h"
#include "scene/solver_check.h"

#include <spdlog/logger.h>

#include <cstdint>
#include <unordered_map>
#include <utility>

using Quorvel::Boundary::guarded;

namespace {

constexpr QvLoggingName kChannel = QvLoggingName::kSolver;

spdlog::logger& log() {
    return *Quorvel::Logging::get(kChannel);
}

// One per sample type, shared by every caller that gets "no sample": the one an empty buffer reads as, so that an
// empty buffer, a frame without payload and a missing buffer all answer with the same object.
template <class Buffer> const typename Buffer::SampleRef& emptySample() {
    static const typename Buffer::SampleRef empty = Buffer{}.at(0);
    return empty;
}

template <class Sample, class Buffer> std::shared_ptr<const Sample> currentSample(const char* entry, QvEntity solver) {
    return guarded(kChannel, entry, emptySample<Buffer>(), [&] {
        if (!QvRegistry.valid(solver)) {
            log().error("{}: {} is not a live entity", entry, static_cast<std::uint32_t>(solver));
            return emptySample<Buffer>();
        }
        const auto* buffer = QvRegistry.try_get<Buffer>(solver);
        if (buffer == nullptr) {
            log().error("{}: {} has no such sample buffer", entry, static_cast<std::uint32_t>(solver));
            return emptySample<Buffer>();
        }
        return buffer->at(buffer->currentIndex);
    });
}

} // namespace

namespace Quorvel::Entry {

std::shared_ptr<const QvSimulationSample> currentSimulationSample(QvEntity solver) {
    return currentSample<QvSimulationSample, QvSimulationBufferComponent>("QvCurrentSimulationSample", solver);
}

std::shared_ptr<const QvAnimationSample> currentAnimationSample(QvEntity solver) {
    return currentSample<QvAnimationSample, QvAnimationBufferComponent>("QvCurrentAnimationSample", solver);
}

std::shared_ptr<const QvOutputSample> currentOutputSample(QvEntity solver) {
    return currentSample<QvOutputSample, QvOutputBufferComponent>("QvCurrentOutputSample", solver);
}

Quorvel::Math::Matrix4<double> rigidOutputMatrix(QvEntity entity, QvStatus* status) {
    return Quorvel::Boundary::guardedRead(kChannel, "QvRigidOutputMatrix", status, Quorvel::Math::Matrix4<double>{},
                                          [&] { return Quorvel::Scene::finalMatrix(entity, status); });
}

QvStatus animationEvaluate(QvEntity solver, int frame, std::vector<QvEntity>& entities,
                           std::vector<Quorvel::Math::Matrix4<double>>& matrices) {
    entities.clear();
    matrices.clear();
    return guarded(kChannel, "QvAnimationEvaluate", kFailure, [&] {
        if (!Quorvel::Boundary::validSolver(kChannel, "QvAnimationEvaluate", solver))
            return kFailure;
        std::unordered_map<QvEntity, Quorvel::Math::Matrix4<double>> posed;
        const QvStatus status = Quorvel::AnimSystem::evaluate(solver, frame, posed);
        // Filled aside and moved in, so a throw part-way leaves the host's vectors empty rather than half filled.
        std::vector<QvEntity> posedEntities;
        std::vector<Quorvel::Math::Matrix4<double>> posedMatrices;
        posedEntities.reserve(posed.size());
        posedMatrices.reserve(posed.size());
        for (const auto& [entity, matrix] : posed) {
            posedEntities.push_back(entity);
            posedMatrices.push_back(matrix);
        }
        entities = std::move(posedEntities);
        matrices = std::move(posedMatrices);
        return status;
    });
}

} // namespace Quorvel::Entry
