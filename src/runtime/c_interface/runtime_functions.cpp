// Exported entry points of the core's own running. No exception leaves them except where the header says so.
#include <quorvel/core.h>

#include "foundation/boundary.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "foundation/up_axis.h"
#include "foundation/version.h"
#include "io/templates/archetype_templates.h"
#include "python/python_system.h"
#include "runtime/main.h"
#include "scene/archetype_kinds.h"
#include "scene/context.h"
#include "scene/host/host.h"
#include "scene/modes.h"

#include <spdlog/spdlog.h>

#include <exception>

std::string QvVersionString() {
    return Quorvel::kVersionString;
}

QvStatus QvPreInitPythonArgv(std::vector<std::string> argv) {
    return Quorvel::Main::preInitPythonArgv(argv);
}

QvStatus QvInit(Quorvel::Host::Interface* host, QvContextState state) {
    try {
        return Quorvel::Main::init(host, state);
    } catch (const std::exception& e) {
        spdlog::critical("Quorvel: start-up failed: {}", e.what());
        return kFailure;
    } catch (...) {
        spdlog::critical("Quorvel: start-up failed: unknown exception");
        return kFailure;
    }
}

QvStatus QvDestroy() {
    if (!Quorvel::Main::isRunning())
        return kSuccess;
    // Python code still running (a host callback reached from a script, or another thread) would resume on a core
    // taken apart under it.
    if (Quorvel::PythonSystem::beginShutdown() != kSuccess)
        return kFailure;
    try {
        return Quorvel::Main::destroy();
    } catch (const std::exception& e) {
        spdlog::critical("Quorvel: shut-down failed: {}", e.what());
        return kSuccess;
    }
}

void QvMainNextFrame() {
    if (!Quorvel::Main::isRunning()) {
        spdlog::warn("Quorvel: frame step ignored, the core is not running");
        return;
    }
    try {
        Quorvel::Main::nextFrame();
    } catch (const std::exception& e) {
        spdlog::error("Quorvel: frame step failed: {}", e.what());
    }
}

void QvTick() {
    QvMainNextFrame();
}

std::ostream& QvPrint() {
    return Quorvel::_QvPrint();
}

std::ostream& QvWarning() {
    return Quorvel::_QvWarning();
}

std::ostream& QvDebug() {
    return Quorvel::_QvDebug();
}

QvLoggingLevel QvGetLoggingLevel(QvLoggingName name) {
    return Quorvel::Logging::getLevel(name);
}

QvStatus QvSetLoggingLevel(QvLoggingLevel level) {
    return Quorvel::Logging::setLevel(level);
}

QvStatus QvSetLoggingLevel(QvLoggingLevel level, QvLoggingName name) {
    return Quorvel::Logging::setLevel(level, name);
}

std::ostream& QvLog(QvLoggingLevel level, QvLoggingName name) {
    return Quorvel::Logging::log(level, name);
}

void QvSetLoggingOutStream(std::ostream* stream) {
    Quorvel::setLoggingOutStream(stream);
}

void QvSetLoggingErrorStream(std::ostream* stream) {
    Quorvel::setLoggingErrorStream(stream);
}

void QvSetHostInterface(Quorvel::Host::Interface* host) {
    Quorvel::Host::setInterface(host);
}

Quorvel::Host::Interface* QvGetHostInterface() {
    return Quorvel::Host::getInterface();
}

QvContextState QvGetContextState() {
    if (QvGlobals->ctx().find<QvContext>() == nullptr)
        return kIdle;
    return static_cast<QvContextState>(Quorvel::Scene::getContextState());
}

QvStatus QvSetContextState(QvContextState state) {
    if (QvGlobals->ctx().find<QvContext>() == nullptr)
        return kFailure;
    return Quorvel::Scene::setContextState(state);
}

QvStatus QvUnsetContextState(QvContextState state) {
    if (QvGlobals->ctx().find<QvContext>() == nullptr)
        return kFailure;
    return Quorvel::Scene::unsetContextState(state);
}

// Before start-up there is no record; its start values stand in, as they are what start-up creates.
QvEvaluatorHint QvGetEvaluatorHint() {
    const auto* context = QvGlobals->ctx().find<QvContext>();
    return context ? context->evaluatorHint : QvContext{}.evaluatorHint;
}

std::uint16_t QvGetEvaluationMode() {
    const auto* context = QvGlobals->ctx().find<QvContext>();
    return context ? context->evaluationMode : QvContext{}.evaluationMode;
}

QvMode QvGetMode() {
    return Quorvel::Scene::getMode();
}

QvStatus QvSetMode(QvMode mode) {
    return Quorvel::Boundary::guarded(QvLoggingName::kScene, "QvSetMode", kFailure,
                                      [&] { return Quorvel::Scene::setMode(mode); });
}

bool QvIsZAxisUp() {
    return Quorvel::isZAxisUp();
}

QvArchetype QvGetArchetype(QvEntity entity) {
    return Quorvel::Archetypes::archetype(entity);
}

std::string QvGetArchetypeName(QvEntity entity) {
    return Quorvel::Archetypes::name(entity);
}

bool QvIsArchetype(QvEntity entity, QvArchetype mask) {
    return Quorvel::Archetypes::isarchetype(entity, mask);
}

namespace {
const QvResource* resourceIndex() {
    const auto* index = QvGlobals->ctx().find<QvResource>();
    if (index == nullptr)
        spdlog::error("Quorvel: embedded resources are not available before QvInit");
    return index;
}
} // namespace

bool QvResourceHasFile(const std::string& name) {
    const auto* index = resourceIndex();
    return index != nullptr && Quorvel::Resources::hasFile(*index, name);
}

std::vector<std::string> QvResourceList() {
    const auto* index = resourceIndex();
    return index ? Quorvel::Resources::list(*index) : std::vector<std::string>{};
}

std::string QvResourceGetString(const std::string& name) {
    const auto* index = resourceIndex();
    if (index == nullptr)
        throw std::runtime_error("Embedded resource not found: " + name);
    return Quorvel::Resources::getString(*index, name);
}

std::string QvResourceGetArchetypeTemplate(QvArchetype kind) {
    return Quorvel::Resources::getArchetypeTemplate(kind);
}

std::string QvResourceGetArchetypeTemplate(const std::string& name) {
    return Quorvel::Resources::getArchetypeTemplate(name);
}
