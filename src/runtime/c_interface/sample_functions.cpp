// Exported reads of a solver's current samples and of its evaluated animation. Samples are handed out as shared,
// immutable values, so nothing a host holds is invalidated by later reads or buffer changes. Nothing throws.
#include <quorvel/samples.h>

#include "samples/anim_system.h"
#include "samples/packed_buffer.h"
#include "scene/archetype_kinds.h"
#include "scene/buffer_samples.h"
#include "scene/entity_state.h"
#include "scene/logging.h"
#include "scene/matrices.h"
#include "scene/registry/globals.h"

#include <spdlog/spdlog.h>

#include <exception>
#include <unordered_map>

namespace {

spdlog::logger& log() {
    return *Quorvel::Logging::get(QvLoggingName::kSolver);
}

// One per sample type, built on first use and shared by every caller that gets "no sample".
template <class Sample> const std::shared_ptr<const Sample>& emptySample() {
    static const std::shared_ptr<const Sample> empty = std::make_shared<const Sample>();
    return empty;
}

// The buffer's frames hold the scene's sample records until the sample subsystem packs its own payloads; the
// records carry each entity's world matrix, which is what the public samples' transform tables begin with.
template <class Sample> std::shared_ptr<const Sample> unpack(const Quorvel::QvPackedBuffer& buffer) {
    if (buffer.empty())
        return emptySample<Sample>();
    const std::uint64_t index = buffer.currentIndex;
    const auto record = Quorvel::Scene::sampleAt(buffer, index);
    if (record->transforms.empty() && record->written == 0)
        return emptySample<Sample>();
    auto sample = std::make_shared<Sample>();
    sample->state = buffer.state(index);
    sample->transforms.reserve(record->transforms.size());
    for (const auto& [entity, matrix] : record->transforms) {
        Quorvel::QvTransformComponent transform;
        transform.matrix = matrix;
        sample->transforms.emplace(entity, transform);
    }
    return sample;
}

template <class Sample, class Buffer> std::shared_ptr<const Sample> currentSample(const char* what, QvEntity solver) {
    try {
        if (!QvRegistry.valid(solver)) {
            log().error("{}: {} is not a live entity", what, static_cast<std::uint32_t>(solver));
            return emptySample<Sample>();
        }
        const auto* buffer = QvRegistry.try_get<Buffer>(solver);
        if (buffer == nullptr) {
            log().error("{}: {} has no such sample buffer", what, static_cast<std::uint32_t>(solver));
            return emptySample<Sample>();
        }
        return unpack<Sample>(*buffer);
    } catch (const std::exception& e) {
        log().error("{}({}) failed: {}", what, static_cast<std::uint32_t>(solver), e.what());
        return emptySample<Sample>();
    }
}

} // namespace

std::shared_ptr<const QvSimulationSample> QvCurrentSimulationSample(QvEntity solver) {
    return currentSample<QvSimulationSample, QvSimulationBufferComponent>("QvCurrentSimulationSample", solver);
}

std::shared_ptr<const QvAnimationSample> QvCurrentAnimationSample(QvEntity solver) {
    return currentSample<QvAnimationSample, QvAnimationBufferComponent>("QvCurrentAnimationSample", solver);
}

std::shared_ptr<const QvOutputSample> QvCurrentOutputSample(QvEntity solver) {
    return currentSample<QvOutputSample, QvOutputBufferComponent>("QvCurrentOutputSample", solver);
}

Quorvel::Math::Matrix4<double> QvRigidOutputMatrix(QvEntity entity, QvStatus* status) {
    try {
        return Quorvel::Scene::finalMatrix(entity, status);
    } catch (const std::exception& e) {
        log().error("QvRigidOutputMatrix({}) failed: {}", static_cast<std::uint32_t>(entity), e.what());
        if (status != nullptr)
            *status = kFailure;
        return {};
    }
}

QvStatus QvAnimationEvaluate(QvEntity solver, int frame, std::vector<QvEntity>& entities,
                             std::vector<Quorvel::Math::Matrix4<double>>& matrices) {
    entities.clear();
    matrices.clear();
    try {
        if (!Quorvel::Scene::valid(solver) || Quorvel::Archetypes::archetype(solver) != kSolver) {
            log().error("QvAnimationEvaluate: {} is not a valid solver", static_cast<std::uint32_t>(solver));
            return kFailure;
        }
        std::unordered_map<QvEntity, Quorvel::Math::Matrix4<double>> posed;
        const QvStatus status = Quorvel::AnimSystem::evaluate(solver, frame, posed);
        entities.reserve(posed.size());
        matrices.reserve(posed.size());
        for (const auto& [entity, matrix] : posed) {
            entities.push_back(entity);
            matrices.push_back(matrix);
        }
        return status;
    } catch (const std::exception& e) {
        log().error("QvAnimationEvaluate({}, {}) failed: {}", static_cast<std::uint32_t>(solver), frame, e.what());
        entities.clear();
        matrices.clear();
        return kFailure;
    }
}
