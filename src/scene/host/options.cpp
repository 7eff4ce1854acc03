// The default option operations: values live in the option cache of the registry context.
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/context.h"
#include "scene/host/emit.h"
#include "scene/host/host.h"
#include "scene/host/option_cache.h"

#include <spdlog/spdlog.h>

#include <exception>
#include <type_traits>

namespace Quorvel::Host {

namespace {

// The map that holds the options of that type which have no field.
template <class Value, class Cache> auto& extraOptions(Cache& cache) {
    if constexpr (std::is_same_v<Value, bool>)
        return cache.booleanOptions;
    else if constexpr (std::is_same_v<Value, std::int32_t>)
        return cache.integerOptions;
    else if constexpr (std::is_same_v<Value, double>)
        return cache.scalarOptions;
    else
        return cache.stringOptions;
}

template <class Value> Value read(const std::string& name, const Value& defaultValue) {
    const QvOptionCache* cache = QvGlobals->ctx().find<QvOptionCache>();
    if (cache == nullptr)
        return defaultValue;
    if (const Value* field = Options::findKnown<Value>(*cache, name))
        return *field;
    const auto& values = extraOptions<Value>(*cache);
    const auto found = values.find(name);
    return found != values.end() ? found->second : defaultValue;
}

// A failure to store (memory exhaustion copying the name or growing a map) loses only this write: it is logged and
// nobody is told of a change that did not happen.
template <class Value> bool write(const std::string& name, const Value& value) {
    QvOptionCache* cache = QvGlobals->ctx().find<QvOptionCache>();
    if (cache == nullptr) {
        Logging::get(QvLoggingName::kHost)->warn("Option '{}' not stored: the core is not started", name);
        return false;
    }
    try {
        if (Value* field = Options::findKnown<Value>(*cache, name))
            *field = value;
        else
            extraOptions<Value>(*cache).insert_or_assign(name, value);
        return true;
    } catch (const std::exception& error) {
        Logging::get(QvLoggingName::kHost)->warn("{}", error.what());
        return false;
    }
}

template <class Value> void writeAndNotify(const std::string& name, const Value& value) {
    if (write(name, value))
        onOptionChanged(name);
}

} // namespace

void onOptionChanged(const std::string& name) {
    const QvOptionCache* cache = QvGlobals->ctx().find<QvOptionCache>();
    QvContext* context = QvGlobals->ctx().find<QvContext>();
    if (cache != nullptr && context != nullptr) {
        if (name == "evaluatorHint")
            context->evaluatorHint = static_cast<QvEvaluatorHint>(static_cast<std::uint16_t>(cache->evaluatorHint));
        else if (name == "evaluationMode")
            context->evaluationMode = static_cast<std::uint16_t>(cache->evaluationMode);
    }
    if (QvGlobals->ctx().contains<Ecs::Dispatcher>())
        QvEmit<QvOptionSetEvent>(name);
}

int Interface::getIntegerOption(const std::string& name, int defaultValue) const {
    return read<std::int32_t>(name, defaultValue);
}

double Interface::getScalarOption(const std::string& name, double defaultValue) const {
    return read<double>(name, defaultValue);
}

bool Interface::getBooleanOption(const std::string& name, bool defaultValue) const {
    return read<bool>(name, defaultValue);
}

std::string Interface::getStringOption(const std::string& name, const std::string& defaultValue) const {
    return read<std::string>(name, defaultValue);
}

void Interface::setIntegerOption(const std::string& name, int value) {
    writeAndNotify<std::int32_t>(name, value);
}

void Interface::setScalarOption(const std::string& name, double value) {
    writeAndNotify<double>(name, value);
}

void Interface::setBooleanOption(const std::string& name, bool value) {
    writeAndNotify<bool>(name, value);
}

void Interface::setStringOption(const std::string& name, const std::string& value) {
    writeAndNotify<std::string>(name, value);
}

// Saving and loading options is the Python package's work (quorvel.options), which start-up registers; failures are
// logged by the run.
QvStatus Interface::saveOptions() {
    const auto* store = QvGlobals->ctx().find<QvOptionStore>();
    return store != nullptr && store->save != nullptr ? store->save() : kFailure;
}

QvStatus Interface::loadOptions() {
    const auto* store = QvGlobals->ctx().find<QvOptionStore>();
    return store != nullptr && store->load != nullptr ? store->load() : kFailure;
}

} // namespace Quorvel::Host
