// quorvelc.components: the classes of the registry-context records that quorvelc.registry.ctx hands out as live
// views (Python never owns them), the entities' component records, and Context, the copy of the core's context
// record that quorvelc.context gives.
//
// A view never trusts what it was made from. A context view finds its record in the registry context again at
// every access, on the core's thread and only while the core runs, so a view kept past shut-down raises rather than
// reading a torn-down context. A component view holds its entity and looks the component up at every access, so a
// view of a destroyed entity (or of one that lost the component) raises rather than reading freed memory.
//
// An atlas view points into the texture table, so it is honoured only while it is one of the table's atlases now.
//
// Fields are shown as far as the records hold them today; writes store into the live field at once, with no
// event, dirty mark or undo step.
#include "python/module/bound_types.h"
#include "python/module/field_properties.h"
#include "python/module/value_classes.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "foundation/ui_invalidation.h"
#include "records/file_fields.h"
#include "records/file_records.h"
#include "records/manipulator_records.h"
#include "records/physics_records.h"
#include "records/render_records.h"
#include "records/texture_records.h"
#include "records/track.h"
#include "records/track_fields.h"
#include "records/ui_state_records.h"
#include "scene/context.h"
#include "scene/selection.h"
#include "scene/symmetry.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace Quorvel::PythonModule {

namespace {

// These Python objects point at records that the registry context owns. The nodelete holder makes
// the end of the last Python reference leave the record alone, where the default holder would
// delete any record it had taken over.
template <class Record> using View = py::class_<Record, std::unique_ptr<Record, py::nodelete>>;

// The record as the registry context holds it now (the thread rule keeps every member of a record's class on the
// core's thread).
template <class Record> Record& live(const char* className) {
    // Looked up on every call and never cached, so a record removed since the last access is
    // noticed at this one. The lookup goes by type; className serves the error text alone.
    Record* record = QvGlobals->ctx().find<Record>();
    // Python sees a RuntimeError, for instance "quorvelc.components.Selection: the record does not
    // exist".
    if (record == nullptr)
        throw std::runtime_error(std::string("quorvelc.components.") + className + ": the record does not exist");
    return *record;
}

// A read-only or read-write property over one field of a context record; the view's own pointer is never read.
template <class Record, class Get> void readOnly(View<Record>& cls, const char* className, const char* name, Get get) {
    // className is captured as a bare pointer and used in later calls, so it must be a string
    // literal or live as long as the binding. The lambda returns by value: Python gets a copy, and
    // changing that copy does not reach the record.
    cls.def_property_readonly(name, [className, get](const Record&) { return get(live<Record>(className)); });
}
template <class Record, class Get, class Set>
void readWrite(View<Record>& cls, const char* className, const char* name, Get get, Set set) {
    // Set must name its argument type as Value, since pybind11 picks the conversion from the
    // lambda's signature. The conversion happens before the lambda runs, so a value of the wrong
    // type raises TypeError and leaves the record as it was.
    cls.def_property(
        name, [className, get](const Record&) { return get(live<Record>(className)); },
        [className, set](Record&, typename Set::Value value) { set(live<Record>(className), value); });
}

template <class Record, class T> struct Store {
    using Value = T;
    // The member pointer is all that tells one setter from another of the same type:
    // Store<QvSymmetry, float>{&QvSymmetry::radius} turns `view.radius = 2.0` into an assignment
    // of 2.0f to the live record's radius.
    T Record::*field;
    void operator()(Record& record, T value) const { record.*field = value; }
};
template <class Record, class T> auto read(T Record::*field) {
    // The return type is deduced without a reference, so the field is copied out. Use fieldView
    // where Python should change the field in place.
    return [field](const Record& record) { return record.*field; };
}

template <class Record> void flag(View<Record>& cls, const char* className, const char* name, bool Record::*field) {
    // Kept apart from readWrite because the setter takes a StrictBool and stores its value member,
    // while Store takes and assigns the field's own type.
    cls.def_property(
        name, [className, field](const Record&) { return live<Record>(className).*field; },
        [className, field](Record&, StrictBool value) { live<Record>(className).*field = value.value; });
}

// A view into a field of the live record that keeps the Python view alive.
template <class Record, class T>
void fieldView(View<Record>& cls, const char* className, const char* name, T Record::*field) {
    // There is no setter, so `view.center = x` raises AttributeError; changes go through the
    // returned object, which points at the field itself. The getter takes self as a py::object
    // because reference_internal needs the Python parent to tie the result to.
    cls.def_property_readonly(name, [className, field](py::object self) {
        return py::cast(&(live<Record>(className).*field), py::return_value_policy::reference_internal, self);
    });
}

void uiInvalidation(py::module_& components, py::object changes) {
    constexpr const char* kName = "UiInvalidation";
    View<QvUiInvalidation> cls(components, kName);
    // Shared by bump and get. PyLong_Check comes first and stops unhashable values before the
    // dictionary lookup. PyBool_Check then stops True and False, which Python counts as ints equal
    // to 1 and 0. The last test asks whether the number belongs to a member. So 4 passes as
    // Execution, while True, 4.0 and 9 raise TypeError.
    const auto change = [changes](py::handle value) {
        if (!PyLong_Check(value.ptr()) || PyBool_Check(value.ptr()) ||
            !py::bool_(changes.attr("_value2member_map_").attr("__contains__")(value)))
            throw py::type_error("expected a quorvelc.UiChange");
        // The number is cast directly, so the values given to UiChange in initComponents must
        // equal those of QvUiChange.
        return static_cast<QvUiChange>(value.cast<int>());
    };
    // live runs before change(value), because C++17 evaluates the object expression of a call
    // before its arguments. With no record, even a bad argument therefore gives the RuntimeError
    // and not the TypeError.
    cls.def("bump",
            [change](QvUiInvalidation&, py::object value) { live<QvUiInvalidation>(kName).bump(change(value)); });
    cls.def("get",
            [change](QvUiInvalidation&, py::object value) { return live<QvUiInvalidation>(kName).get(change(value)); });
    // The counters of get once more, as attributes: `view.selection` equals
    // `view.get(UiChange.Selection)`. A new kind of change needs a row here and a member in
    // UiChange to be readable both ways.
    const std::pair<const char*, QvUiChange> counters[] = {
        {"selection", QvUiChange::Selection},
        {"time", QvUiChange::Time},
        {"physics", QvUiChange::Physics},
        {"state", QvUiChange::State},
        {"execution", QvUiChange::Execution},
        {"mode", QvUiChange::Mode},
        {"undo", QvUiChange::Undo},
        {"topology", QvUiChange::Topology},
        {"removedUnremoved", QvUiChange::RemovedUnremoved},
    };
    // kind is copied with an init-capture because C++17 does not let a lambda capture a structured
    // binding by its plain name. name needs no capture, as readOnly uses it only while binding.
    for (const auto& [name, kind] : counters)
        readOnly(cls, kName, name, [kind = kind](const QvUiInvalidation& r) { return r.get(kind); });
}

void selection(py::module_& components) {
    constexpr const char* kName = "Selection";
    View<QvSelection> cls(components, kName);
    // None of the three has a setter, so assigning one raises AttributeError. What a script reads
    // is a copy from that moment and does not follow later changes; it has to read the attribute
    // again.
    readOnly(cls, kName, "lead", read(&QvSelection::lead));
    readOnly(cls, kName, "pressed", read(&QvSelection::pressed));
    readOnly(cls, kName, "previous", read(&QvSelection::previous));
}

void manipulator(py::module_& components) {
    constexpr const char* kName = "Manipulator";
    View<QvManipulator> cls(components, kName);
    flag(cls, kName, "active", &QvManipulator::active);
    // hovered and solverEntity can be read but not assigned, unlike the two flags bound around
    // them.
    readOnly(cls, kName, "hovered", read(&QvManipulator::hovered));
    readOnly(cls, kName, "solverEntity", read(&QvManipulator::solverEntity));
    flag(cls, kName, "drawLimits", &QvManipulator::drawLimits);
}

void symmetry(py::module_& components) {
    constexpr const char* kName = "Symmetry";
    View<QvSymmetry> cls(components, kName);
    readWrite(cls, kName, "axis", read(&QvSymmetry::axis), Store<QvSymmetry, QvSymmetryAxis>{&QvSymmetry::axis});
    readWrite(cls, kName, "radius", read(&QvSymmetry::radius), Store<QvSymmetry, float>{&QvSymmetry::radius});
    flag(cls, kName, "enabled", &QvSymmetry::enabled);
    // These three are bound in place and not copied: changing the object that `view.center`
    // returns changes the live record, which a copy made by read would not do.
    fieldView(cls, kName, "center", &QvSymmetry::center);
    fieldView(cls, kName, "source", &QvSymmetry::source);
    fieldView(cls, kName, "bbox", &QvSymmetry::bbox);
}

void files(py::module_& components) {
    View<QvLinearUnit> unit(components, "LinearUnit");
    // The accessor ignores the object it is given and finds the record afresh, which keeps the
    // fields of this table under the same rule as those bound through readOnly and readWrite.
    defineFields<Fields::FileRows::kLinearUnit, QvLinearUnit>(
        unit, [](const QvLinearUnit&) -> QvLinearUnit& { return live<QvLinearUnit>("LinearUnit"); });
    View<QvCurrentFile> file(components, "CurrentFile");
    // The path is copied out as a Python str, so it can only be replaced as a whole, by
    // assignment.
    readWrite(file, "CurrentFile", "path", read(&QvCurrentFile::path),
              Store<QvCurrentFile, std::string>{&QvCurrentFile::path});
    // The Python name differs from the field's: hasUnsavedChanges reads and writes modified. The
    // two properties are independent here, so assigning path leaves this flag as it was.
    flag(file, "CurrentFile", "hasUnsavedChanges", &QvCurrentFile::modified);
}

void renderState(py::module_& components) {
    constexpr const char* kName = "RenderStateComponent";
    View<QvRenderStateComponent> cls(components, kName);
    readOnly(cls, kName, "windowWidth", read(&QvRenderStateComponent::windowWidth));
    readOnly(cls, kName, "windowHeight", read(&QvRenderStateComponent::windowHeight));
    // Assigning api only stores the enumerator in the record; the setter itself switches no
    // renderer.
    readWrite(cls, kName, "api", read(&QvRenderStateComponent::api),
              Store<QvRenderStateComponent, QvRenderApi>{&QvRenderStateComponent::api});
    readWrite(cls, kName, "depthOffset", read(&QvRenderStateComponent::depthOffset),
              Store<QvRenderStateComponent, float>{&QvRenderStateComponent::depthOffset});
}

void applicationState(py::module_& components) {
    constexpr const char* kName = "ApplicationStateComponent";
    using State = QvApplicationStateComponent;
    View<State> cls(components, kName);
    // The modes are published as int attributes of the class, matching the int that playbackMode
    // returns, so `view.playbackMode == ApplicationStateComponent.kLoop` compares two ints.
    for (const auto& [name, value] :
         {std::pair{"kStop", kStop}, std::pair{"kReturn", kReturn}, std::pair{"kLoop", kLoop},
          std::pair{"kPingPong", kPingPong}, std::pair{"kIgnore", kIgnore}})
        cls.attr(name) = static_cast<int>(value);
    cls.def_property(
        "playbackMode", [](const State&) { return static_cast<int>(live<State>(kName).playbackMode); },
        [](State&, int mode) {
            // The test takes kStop as the lowest mode and kIgnore as the highest, with every
            // number between them a mode; an enumerator added to QvPlaybackMode must keep to that.
            // It comes before live, so a number out of range raises ValueError whether or not the
            // record exists, and nothing is stored.
            if (mode < kStop || mode > kIgnore)
                throw py::value_error("playbackMode must be one of kStop, kReturn, kLoop, kPingPong or kIgnore");
            live<State>(kName).playbackMode = static_cast<QvPlaybackMode>(mode);
        });
    // A braced list in a range-for deduces one element type, so all the fields in it must have the
    // same type. A field of another type does not compile here and needs a list or a call of its
    // own.
    for (const auto& [name, field] :
         {std::pair{"globalScale", &State::globalScale}, std::pair{"dpiScale", &State::dpiScale},
          std::pair{"currentTime", &State::currentTime}, std::pair{"previousTime", &State::previousTime},
          std::pair{"deltaTime", &State::deltaTime}})
        readOnly(cls, kName, name, read(field));
    // The record keeps its rates as doubles; they read as the whole numbers of frames per second that they are.
    for (const auto& [name, field] :
         {std::pair{"playbackRate", &State::playbackRate}, std::pair{"refreshRate", &State::refreshRate},
          std::pair{"simulationRate", &State::simulationRate}})
        readOnly(cls, kName, name, [field = field](const State& s) { return static_cast<int>(std::lround(s.*field)); });
    // Frame numbers pass through read unchanged, without the rounding applied to the rates above,
    // where 59.9999 reads as 60 and not as the 59 that a bare cast would give.
    for (const auto& [name, field] :
         {std::pair{"currentFrame", &State::currentFrame}, std::pair{"startFrame", &State::startFrame},
          std::pair{"endFrame", &State::endFrame}, std::pair{"minFrame", &State::minFrame},
          std::pair{"maxFrame", &State::maxFrame}})
        readOnly(cls, kName, name, read(field));
    readOnly(cls, kName, "tick", read(&State::tick));
    // Python can watch these states but not force them; of the flags bound for this record, only
    // isRecording below takes a write.
    for (const auto& [name, field] :
         {std::pair{"isBusy", &State::isBusy}, std::pair{"isAhead", &State::isAhead},
          std::pair{"isPlaying", &State::isPlaying}, std::pair{"isScrubbing", &State::isScrubbing},
          std::pair{"isExiting", &State::isExiting}, std::pair{"timeHasPassed", &State::timeHasPassed},
          std::pair{"isNavigating", &State::isNavigating}})
        readOnly(cls, kName, name, read(field));
    flag(cls, kName, "isRecording", &State::isRecording);
}

void liveManipulator(py::module_& components) {
    constexpr const char* kName = "LiveManipulator";
    View<QvLiveManipulator> cls(components, kName);
    // flag accepts only pointers to bool members, so a field of another type added to this list
    // fails to compile.
    for (const auto& [name, field] : {std::pair{"includePins", &QvLiveManipulator::includePins},
                                      std::pair{"ignoreContacts", &QvLiveManipulator::ignoreContacts},
                                      std::pair{"ignoreLimits", &QvLiveManipulator::ignoreLimits},
                                      std::pair{"transferOnRelease", &QvLiveManipulator::transferOnRelease},
                                      std::pair{"keyframeOnRelease", &QvLiveManipulator::keyframeOnRelease},
                                      std::pair{"includeFields", &QvLiveManipulator::includeFields},
                                      std::pair{"isScrubbing", &QvLiveManipulator::isScrubbing}})
        flag(cls, kName, name, field);
    // The fields are floats while Python's are doubles, so a value can come back slightly changed:
    // 0.1 written to damping reads as 0.10000000149011612. Scripts should compare with a
    // tolerance.
    for (const auto& [name, field] :
         {std::pair{"stiffness", &QvLiveManipulator::stiffness}, std::pair{"damping", &QvLiveManipulator::damping},
          std::pair{"airDensity", &QvLiveManipulator::airDensity},
          std::pair{"linearDamping", &QvLiveManipulator::linearDamping},
          std::pair{"angularDamping", &QvLiveManipulator::angularDamping},
          std::pair{"contactStiffness", &QvLiveManipulator::contactStiffness},
          std::pair{"contactDamping", &QvLiveManipulator::contactDamping},
          std::pair{"timeScale", &QvLiveManipulator::timeScale}})
        readWrite(cls, kName, name, read(field), Store<QvLiveManipulator, float>{field});
}

void interfaceState(py::module_& components) {
    constexpr const char* kName = "UIState";
    View<QvUIState> cls(components, kName);
    // Published as plain ints because windowControlHovered below also crosses as a number, so a
    // script can test `view.windowControlHovered == UIState.kClose`.
    for (const auto& [name, control] :
         {std::pair{"kNone", QvWindowControl::kNone}, std::pair{"kMinimise", QvWindowControl::kMinimise},
          std::pair{"kMaximise", QvWindowControl::kMaximise}, std::pair{"kClose", QvWindowControl::kClose},
          std::pair{"kCaption", QvWindowControl::kCaption}})
        cls.attr(name) = static_cast<std::int32_t>(control);
    cls.def_property(
        "windowControlHovered",
        [](const QvUIState&) { return static_cast<std::int32_t>(live<QvUIState>(kName).windowControlHovered); },
        [](QvUIState&, std::int32_t control) {
            live<QvUIState>(kName).windowControlHovered = static_cast<QvWindowControl>(control);
        });
    readWrite(cls, kName, "focusedPanel", read(&QvUIState::focusedPanel),
              Store<QvUIState, std::string>{&QvUIState::focusedPanel});
    readWrite(cls, kName, "hoveredPanel", read(&QvUIState::hoveredPanel),
              Store<QvUIState, std::string>{&QvUIState::hoveredPanel});
    flag(cls, kName, "isWindowMaximised", &QvUIState::isWindowMaximised);
    // These are doubles, so unlike the floats of LiveManipulator a Python float is stored and read
    // back exactly.
    for (const auto& [name, field] : {std::pair{"windowCaptionHeight", &QvUIState::windowCaptionHeight},
                                      std::pair{"windowCaptionLeft", &QvUIState::windowCaptionLeft},
                                      std::pair{"windowCaptionRight", &QvUIState::windowCaptionRight}})
        readWrite(cls, kName, name, read(field), Store<QvUIState, double>{field});
}

// The atlas the view points at, once it is shown to be one of the live table's.
_QvTextureAtlas& atlasOf(_QvTextureAtlas& view) {
    // The atlas class's name is passed so that the error names the class the script was using,
    // although the record looked up is the table. A missing table raises here, before view is
    // considered.
    _QvTextures& table = live<_QvTextures>("TextureAtlas");
    // Only addresses are compared, so nothing is read through view until it has matched. An atlas
    // field added to the table must be added to this test too, or its views would be refused.
    if (&view != &table.Icon1x && &view != &table.Icon2x)
        throw std::runtime_error("quorvelc.components.TextureAtlas: the atlas is not in the texture table");
    return view;
}

void interfaceTextures(py::module_& components) {
    constexpr const char* kName = "Textures";
    View<_QvTextures> textures(components, kName);
    // Registered before any property is bound, so that pybind11 already knows the atlas class when
    // it writes the signatures of Icon1x and Icon2x.
    View<_QvTextureAtlas> atlas(components, "TextureAtlas");
    // By reference: the atlas object views the table's field and keeps the table's object alive.
    textures.def_property_readonly(
        "Icon1x", [](const _QvTextures&) -> _QvTextureAtlas& { return live<_QvTextures>(kName).Icon1x; });
    textures.def_property_readonly(
        "Icon2x", [](const _QvTextures&) -> _QvTextureAtlas& { return live<_QvTextures>(kName).Icon2x; });
    // Returned by value, whereas size, cellSize and padding below come back as views into the
    // atlas.
    atlas.def_property_readonly("handle", [](_QvTextureAtlas& view) { return atlasOf(view).handle; });
    // atlasOf runs each time a property is read, not when the atlas object is made. The explicit
    // Math::Vector2f& return type matters: without it the lambda would return a copy, and the
    // reference_internal policy that pybind11 gives property getters would have no field to refer
    // to.
    for (const auto& [name, field] :
         {std::pair{"size", &_QvTextureAtlas::size}, std::pair{"cellSize", &_QvTextureAtlas::cellSize},
          std::pair{"padding", &_QvTextureAtlas::padding}})
        atlas.def_property_readonly(
            name, [field = field](_QvTextureAtlas& view) -> Math::Vector2f& { return atlasOf(view).*field; });
}

// Bound with the default holder and not as a View, because Python owns each copy. The getters
// therefore read `c` itself without going through live, and a copy that a script keeps does not
// follow later changes in the core.
void context(py::module_& components) {
    // The state is a bit set, so it reads as an int: several bits at once (handling an event while a script
    // runs) are the informative case, and ContextState has a member for single bits only.
    py::class_<QvContext>(components, "Context")
        .def_property_readonly(
            "state", [](const QvContext& c) { return c.state; }, "Reason for being busy, if any")
        .def_property_readonly(
            "evaluatorHint", [](const QvContext& c) { return c.evaluatorHint; },
            "Does valuation is handled by quorvel or by host")
        .def_property_readonly(
            "isPlugin", [](const QvContext& c) { return c.isPlugin; },
            "Is Quorvel hosted by an application, such as Maya?");
}

// The view of one entity's component: the entity, and nothing that points into a storage.
template <class Component> struct ComponentView { QvEntity entity{QvNull}; };

template <class Component> Component& component(const ComponentView<Component>& view, const char* className) {
    // valid is asked first so that try_get is given only an entity that exists. A null result then
    // means either that the entity is gone or that it lacks the component, and both raise the same
    // error.
    Component* found = QvRegistry.valid(view.entity) ? QvRegistry.try_get<Component>(view.entity) : nullptr;
    if (found == nullptr)
        throw std::runtime_error(std::string("quorvelc.components.") + className +
                                 ": the entity or its component no longer exists");
    return *found;
}

void track(py::module_& components) {
    constexpr const char* kName = "TrackComponent";
    using TrackView = ComponentView<QvTrackComponent>;
    // Python owns the view outright through the default holder: it contains only an entity, so
    // dropping it leaves the component alone.
    py::class_<TrackView> cls(components, kName);
    // Each access goes through component, so a view kept while the component moves within its
    // storage still reaches the right one.
    defineFields<Fields::TrackRows::kTrack, TrackView>(
        cls, [](const TrackView& view) -> QvTrackComponent& { return component(view, kName); });
    // The loop mode reads as its number; a number that names no mode is refused.
    cls.def_property(
        "loopMode", [](const TrackView& view) { return std::int32_t(component(view, kName).loopMode); },
        [](const TrackView& view, std::int32_t mode) {
            // Relies on the modes running without a gap from kNone to kHold. With 0 and 3 for
            // these, as the Python enum below has them, 3 is stored while -1 and 4 raise
            // ValueError. The test precedes the lookup, so a bad number is reported even when the
            // component is gone.
            if (mode < std::int32_t(LoopMode::kNone) || mode > std::int32_t(LoopMode::kHold))
                throw py::value_error("TrackComponent.loopMode: not a loop mode");
            component(view, kName).loopMode = static_cast<LoopMode>(mode);
        });
    // makeEnum is handed a module in initComponents; here the class stands in for one, so that the
    // enum is reached as TrackComponent.LoopMode. reinterpret_borrow takes a new reference and
    // checks no type, so the scope must not be used for anything that needs a real module.
    py::module_ trackScope = py::reinterpret_borrow<py::module_>(cls);
    // The numbers are written by hand and must stay equal to those of the C++ LoopMode, since the
    // loopMode property returns and takes raw numbers.
    makeEnum(trackScope, EnumDefinition{"LoopMode",
                                        {{"kNone", 0}, {"kRepeat", 1}, {"kPingPong", 2}, {"kHold", 3}},
                                        EnumKind::kInteger,
                                        EnumSign::kSigned,
                                        true});
}

} // namespace

// Makes a view without looking at the entity: one that is dead or has no such component still gets
// a view, and the error comes at the first access to a field.
py::object componentRecord(const std::string& name, QvEntity entity) {
    // A further component needs a branch here and a class bound in initComponents, as py::cast
    // fails for a type that pybind11 has not been told of.
    if (name == "TrackComponent")
        return py::cast(ComponentView<QvTrackComponent>{entity});
    // The message is the bare name, so a caller that wants a fuller text has to add it.
    throw std::invalid_argument(name);
}

void initComponents(py::module_& module) {
    // Made before the submodule's classes because uiInvalidation captures the enum to check its
    // arguments. It is placed in the parent module, which is why the error there speaks of
    // quorvelc.UiChange.
    py::object changes = makeEnum(module, EnumDefinition{"UiChange",
                                                         {{"Selection", 0},
                                                          {"Time", 1},
                                                          {"Physics", 2},
                                                          {"State", 3},
                                                          {"Execution", 4},
                                                          {"Mode", 5},
                                                          {"Undo", 6},
                                                          {"Topology", 7},
                                                          {"RemovedUnremoved", 8}},
                                                         EnumKind::kInteger,
                                                         EnumSign::kSigned,
                                                         false});
    py::module_ components = defineSubmodule(module, "components", "Components module");
    // The lambdas bound here keep their own reference to changes, so the enum stays usable by them
    // after this function returns.
    uiInvalidation(components, changes);
    symmetry(components);
    files(components);
    manipulator(components);
    liveManipulator(components);
    renderState(components);
    selection(components);
    context(components);
    applicationState(components);
    interfaceState(components);
    interfaceTextures(components);
    track(components);
}

} // namespace Quorvel::PythonModule
