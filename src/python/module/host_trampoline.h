// PyQvHostInterface: the native host that lives inside an instance of a Python subclass of quorvelc.host.Interface.
// It routes 87 of the 97 host operations to the Python methods of the same names (85 required, getReferences and
// setReferences optional); the other ten, wake among them, always run the native defaults and never enter Python.
//
// Whether the object defines a method is decided at an operation's first call and kept for the object's life; the
// method itself is looked up by name at every call. Every call into Python takes the interpreter lock itself, from
// whichever thread the core calls on.
//
// A call that fails in Python (the method raises, a result does not convert, a required method is missing) goes
// back to Python when the call chain came from Python: the script gets the exception. A call that the core made on
// its own (the frame step, evaluation, a worker thread) instead logs the traceback on the Host channel and gives
// the operation's failure value: kFailure, an empty or null result, the option's default; the core goes on.
#pragma once

#include <quorvel/host_interface.h>

#include <Python.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace Quorvel::PythonModule {

class PyQvHostInterface final : public Host::Interface {
public:
    PyQvHostInterface() = default;
    PyQvHostInterface(const PyQvHostInterface&) = delete;
    PyQvHostInterface& operator=(const PyQvHostInterface&) = delete;
    ~PyQvHostInterface() override;

    std::string getName() const override;
    QvEntity newScene(bool force) override;
    QvEntity openScene(const std::string& fname) override;
    std::vector<QvEntity> ls() override;
    QvStatus clear() override;
    std::string requestFile(const std::string& caption, const std::string& dir, const std::string& filter,
                            int options) override;
    bool undo() override;
    bool redo() override;
    void message(const std::string& message, QvLoggingLevel level) override;
    void play() override;
    void pause() override;
    QvStatus setPlaybackRange(int minFrame, int maxFrame, int startFrame, int endFrame) override;
    std::vector<int> getPlaybackRange() const override;
    QvStatus setPlaybackRate(int hz) override;
    int getPlaybackRate() const override;
    QvStatus redraw(bool currentViewOnly) override;
    QvStatus flush() override;
    QvStatus commit() override;
    QvStatus saveOptions() override;
    QvStatus loadOptions() override;
    QvStatus select(QvEntity entity, bool append) override;
    std::vector<QvEntity> getSelection() override;
    QvStatus setSelection(const std::vector<QvEntity>& selection, bool undoable) override;
    QvCameraTarget getCamera() override;
    void setCamera(const QvCameraTarget& camera) override;
    void setAbsoluteFrame(int frame) override;
    int getAbsoluteFrame() override;
    void setRelativeFrame(int frame) override;
    int getRelativeFrame() override;
    QvStatus copy() override;
    QvStatus paste(bool keyframe) override;
    void quit(bool force) override;
    QvEntity create(QvArchetype arch, const std::string& name, QvEntity parent) override;
    QvEntity duplicate(QvEntity entity) override;
    QvStatus remove(QvEntity entity) override;
    QvStatus setParent(QvEntity child, QvEntity parent) override;
    QvStatus assign(QvEntity member, QvEntity of) override;
    QvStatus connect(QvEntity src, const std::string& srcProperty, QvEntity dst,
                     const std::string& dstProperty) override;
    QvStatus disconnect(QvEntity src, const std::string& srcProperty, QvEntity dst,
                        const std::string& dstProperty) override;
    QvStatus addProperty(QvEntity entity, const std::string& name, QvPropertyType type) override;
    bool hasProperty(QvEntity entity, const std::string& name) override;
    QvPropertyType getType(QvEntity entity, const std::string& name) const override;
    bool getBoolean(QvEntity entity, const std::string& name) const override;
    int getInteger(QvEntity entity, const std::string& name) const override;
    std::int16_t getEnum(QvEntity entity, const std::string& name) const override;
    QvColor getColor(QvEntity entity, const std::string& name) const override;
    Math::Matrix4<double> getMatrix(QvEntity entity, const std::string& name) const override;
    QvMesh getMesh(QvEntity entity, const std::string& name) const override;
    double getScalar(QvEntity entity, const std::string& name) const override;
    Math::Vector3<double> getScalar3(QvEntity entity, const std::string& name) const override;
    double getLinear(QvEntity entity, const std::string& name) const override;
    Math::Vector3<double> getLinear3(QvEntity entity, const std::string& name) const override;
    QvEulerRotation getAngular3(QvEntity entity, const std::string& name) const override;
    Math::Rad<double> getAngular(QvEntity entity, const std::string& name) const override;
    std::string getString(QvEntity entity, const std::string& name) const override;
    double getTime(QvEntity entity, const std::string& name) const override;
    QvEntity getEntity(QvEntity entity, const std::string& name) const override;
    std::string getReference(QvEntity entity, const std::string& name) const override;
    std::vector<std::string> getReferences(QvEntity entity, const std::string& name) const override;
    std::vector<int> getKeyframes(QvEntity entity) const override;
    QvStatus setBoolean(QvEntity entity, const std::string& name, bool value, bool undoable) override;
    QvStatus setMatrix(QvEntity entity, const std::string& name, const Math::Matrix4<double>& value,
                       bool undoable) override;
    QvStatus setMesh(QvEntity entity, const std::string& name, const QvMesh& value, bool undoable) override;
    QvStatus setInteger(QvEntity entity, const std::string& name, int value, bool undoable) override;
    QvStatus setEnum(QvEntity entity, const std::string& name, std::int16_t value, bool undoable) override;
    QvStatus setColor(QvEntity entity, const std::string& name, const QvColor& value, bool undoable) override;
    QvStatus setScalar(QvEntity entity, const std::string& name, double value, bool undoable) override;
    QvStatus setScalar3(QvEntity entity, const std::string& name, const Math::Vector3<double>& value,
                        bool undoable) override;
    QvStatus setLinear(QvEntity entity, const std::string& name, double value, bool undoable) override;
    QvStatus setLinear3(QvEntity entity, const std::string& name, const Math::Vector3<double>& value,
                        bool undoable) override;
    QvStatus setAngular(QvEntity entity, const std::string& name, Math::Rad<double> value, bool undoable) override;
    QvStatus setAngular3(QvEntity entity, const std::string& name, const QvEulerRotation& value,
                         bool undoable) override;
    QvStatus setString(QvEntity entity, const std::string& name, const std::string& value, bool undoable) override;
    QvStatus setTime(QvEntity entity, const std::string& name, double value, bool undoable) override;
    QvStatus setEntity(QvEntity entity, const std::string& name, QvEntity value, bool undoable) override;
    QvStatus setReference(QvEntity entity, const std::string& name, const std::string& value,
                          bool undoable) override;
    QvStatus setReferences(QvEntity entity, const std::string& name, const std::vector<std::string>& value,
                           bool undoable) override;
    QvStatus setField(QvEntity entity, const std::string& name, const std::string& field, bool undoable) override;
    std::string getField(QvEntity entity, const std::string& name) const override;
    int getIntegerOption(const std::string& name, int defaultValue) const override;
    double getScalarOption(const std::string& name, double defaultValue) const override;
    bool getBooleanOption(const std::string& name, bool defaultValue) const override;
    std::string getStringOption(const std::string& name, const std::string& defaultValue) const override;
    void setIntegerOption(const std::string& name, int value) override;
    void setScalarOption(const std::string& name, double value) override;
    void setBooleanOption(const std::string& name, bool value) override;
    void setStringOption(const std::string& name, const std::string& value) override;

    // The operations routed to Python, in slot order.
    enum Operation : std::uint8_t;
    static constexpr std::size_t kOperations = 87;

private:
    enum class Route : std::uint8_t { kUndecided, kPython, kNative };

    template <class R, class... A> R required(Operation op, R failure, const A&... args) const;
    template <class Native, class... A> auto optional(Operation op, Native native, const A&... args) const;
    template <class... A> void requiredVoid(Operation op, const A&... args) const;

    // Under the interpreter lock: finds the Python object and decides the operation's route. Throws the
    // missing-method error for a required operation that Python does not define (the route stays undecided).
    Route decide(Operation op, bool isRequired) const;
    PyObject* owner() const;

    // Written once per operation under the interpreter lock, read without it.
    mutable std::array<std::atomic<Route>, kOperations> routes_{};
    mutable std::array<PyObject*, kOperations> names_{};
    mutable PyObject* owner_{nullptr};
};

} // namespace Quorvel::PythonModule
