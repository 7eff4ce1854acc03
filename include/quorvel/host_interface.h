// The host interface: everything the core asks of its host application, and everything the host may ask of the
// core through the same channel, goes through one object of Quorvel::Host::Interface. A host derives from it and
// overrides what it owns; every operation has a default body that acts on the core itself, does nothing and
// reports kIgnored, or returns an empty value, so the core runs headless with no override at all.
//
// Hosts compiled separately bind to the virtual slots, and the Python form overrides them one by one: the order of
// the operations below is fixed and new operations may only ever be appended.
//
// Every operation is called on the thread that started the core, except wake(), which frame requests made on other
// threads call: a host's wake() must be safe to call from any thread and must not request a frame itself.
//
// Defaults that use other operations call them through the object itself, so a host's overrides take part:
// assign calls connect, setField calls setEnum, setRelativeFrame calls setAbsoluteFrame, setAbsoluteFrame calls
// setInteger, and duplicate calls create, addProperty, message and the typed getters and setters.
//
// The typed property getters and setters of the default host throw std::runtime_error "Invalid entity" for a handle
// that names no live entity, and pass on the property system's std::domain_error for a missing or mistyped
// property. The undoable argument of the setters is the host's business; the defaults ignore it.
#pragma once

#include <quorvel/export.h>
#include <quorvel/logging_types.h>
#include <quorvel/math/angle.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/mesh.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The view the host's camera should take, exchanged by getCamera and setCamera.
struct QvCameraTarget {
    double speed{0.0};
    double distance{0.0};
    double epsilon{0.0};
    Quorvel::Math::Vector3<double> position;
    double pitch{0.0};
    double yaw{0.0};
    double roll{0.0};
    double easeFactor{0.0};
};

namespace Quorvel::Host {

// Bits of requestFile's options argument.
enum class RequestFileOptions : std::int32_t {
    kNone = 0,
    kForce = 4,
    kExisting = 8,
};

class QV_EXPORT Interface {
public:
    virtual ~Interface();

    // "Core".
    virtual std::string getName() const;
    // Clears the scene and makes a new solver "myScene" (or a unique variant) the current scene; force is unused.
    virtual QvEntity newScene(bool force);
    // QvNull: the core opens no files by itself.
    virtual QvEntity openScene(const std::string& fname);
    // Writes the scene document to the file; the old file is replaced only once the new one is complete, so on
    // kFailure it is left as it was. kFailure, touching nothing, for a name that holds a NUL byte and for a target
    // that is not a regular file once symbolic links are followed (a device, FIFO, socket or folder).
    virtual QvStatus saveScene(std::string fname);
    // Every non-default entity.
    virtual std::vector<QvEntity> ls();
    virtual QvStatus clear();
    // The chosen file, or empty when none was chosen.
    virtual std::string requestFile(const std::string& caption, const std::string& dir, const std::string& filter,
                                    int options);
    virtual bool hasOwnership(QvEntity entity);
    virtual bool undo();
    virtual bool redo();
    // Logged as written on the "Host" channel; a level outside kTrace..kCritical logs at kInfo.
    virtual void message(const std::string& message, QvLoggingLevel level);
    virtual void userEvent(const std::string& eventName);
    virtual void play();
    virtual void pause();
    // Clamped so that startFrame <= minFrame < maxFrame <= endFrame and endFrame - startFrame >= 10; the current
    // frame is not moved. kFailure, storing nothing, when endFrame is before startFrame or startFrame leaves no room
    // for that range.
    virtual QvStatus setPlaybackRange(int minFrame, int maxFrame, int startFrame, int endFrame);
    // minFrame, maxFrame, startFrame, endFrame: the argument order of setPlaybackRange.
    virtual std::vector<int> getPlaybackRange() const;
    // Frames per second; kFailure, keeping the old rate, for a rate that is not above 0.
    virtual QvStatus setPlaybackRate(int hz);
    virtual int getPlaybackRate() const;
    virtual QvStatus redraw(bool currentViewOnly);
    virtual void wake();
    virtual QvStatus touch(QvEntity entity);
    virtual QvStatus flush();
    virtual QvStatus commit();
    virtual QvStatus saveOptions();
    virtual QvStatus loadOptions();
    virtual QvStatus select(QvEntity entity, bool append);
    virtual std::vector<QvEntity> getSelection();
    virtual QvStatus setSelection(const std::vector<QvEntity>& selection, bool undoable);
    virtual QvCameraTarget getCamera();
    virtual void setCamera(const QvCameraTarget& camera);
    // Moves the current frame (not clamped) and with it the current time and the current scene's index.
    virtual void setAbsoluteFrame(int frame);
    virtual int getAbsoluteFrame();
    // Counts from minFrame; a negative frame counts back from maxFrame (-1 is maxFrame).
    virtual void setRelativeFrame(int frame);
    virtual int getRelativeFrame();
    // The current frame divided by the playback rate, computed at the call.
    virtual double getAbsoluteTime() const;
    virtual QvStatus copy();
    virtual QvStatus paste(bool keyframe);
    virtual void quit(bool force);
    // The parent is not applied: the new entity starts at the top of the hierarchy.
    virtual QvEntity create(QvArchetype arch, const std::string& name, QvEntity parent);
    // A new entity of the same kind with a unique name and the same property values.
    virtual QvEntity duplicate(QvEntity entity);
    virtual QvStatus remove(QvEntity entity);
    virtual QvStatus setParent(QvEntity child, QvEntity parent);
    // Connects the member's "startState" to the owner's "inputStart".
    virtual QvStatus assign(QvEntity member, QvEntity of);
    virtual QvStatus connect(QvEntity src, const std::string& srcProperty, QvEntity dst,
                             const std::string& dstProperty);
    virtual QvStatus disconnect(QvEntity src, const std::string& srcProperty, QvEntity dst,
                                const std::string& dstProperty);
    // kFailure for an entity without properties; the property system's errors pass on.
    virtual QvStatus addProperty(QvEntity entity, const std::string& name, QvPropertyType type);
    // Never throws; false for an entity without properties.
    virtual bool hasProperty(QvEntity entity, const std::string& name);
    // kInvalid for a name the entity does not have.
    virtual QvPropertyType getType(QvEntity entity, const std::string& name) const;
    virtual bool getBoolean(QvEntity entity, const std::string& name) const;
    virtual int getInteger(QvEntity entity, const std::string& name) const;
    virtual std::int16_t getEnum(QvEntity entity, const std::string& name) const;
    virtual QvColor getColor(QvEntity entity, const std::string& name) const;
    virtual Quorvel::Math::Matrix4<double> getMatrix(QvEntity entity, const std::string& name) const;
    virtual QvMesh getMesh(QvEntity entity, const std::string& name) const;
    virtual double getScalar(QvEntity entity, const std::string& name) const;
    virtual Quorvel::Math::Vector3<double> getScalar3(QvEntity entity, const std::string& name) const;
    virtual double getLinear(QvEntity entity, const std::string& name) const;
    virtual Quorvel::Math::Vector3<double> getLinear3(QvEntity entity, const std::string& name) const;
    virtual QvEulerRotation getAngular3(QvEntity entity, const std::string& name) const;
    virtual Quorvel::Math::Rad<double> getAngular(QvEntity entity, const std::string& name) const;
    virtual std::string getString(QvEntity entity, const std::string& name) const;
    virtual double getTime(QvEntity entity, const std::string& name) const;
    virtual QvEntity getEntity(QvEntity entity, const std::string& name) const;
    virtual std::string getReference(QvEntity entity, const std::string& name) const;
    virtual std::vector<std::string> getReferences(QvEntity entity, const std::string& name) const;
    virtual std::vector<int> getKeyframes(QvEntity entity) const;
    virtual QvStatus setBoolean(QvEntity entity, const std::string& name, bool value, bool undoable);
    virtual QvStatus setMatrix(QvEntity entity, const std::string& name, const Quorvel::Math::Matrix4<double>& value,
                               bool undoable);
    virtual QvStatus setMesh(QvEntity entity, const std::string& name, const QvMesh& value, bool undoable);
    virtual QvStatus setInteger(QvEntity entity, const std::string& name, int value, bool undoable);
    virtual QvStatus setEnum(QvEntity entity, const std::string& name, std::int16_t value, bool undoable);
    virtual QvStatus setColor(QvEntity entity, const std::string& name, const QvColor& value, bool undoable);
    virtual QvStatus setScalar(QvEntity entity, const std::string& name, double value, bool undoable);
    virtual QvStatus setScalar3(QvEntity entity, const std::string& name, const Quorvel::Math::Vector3<double>& value,
                                bool undoable);
    virtual QvStatus setLinear(QvEntity entity, const std::string& name, double value, bool undoable);
    virtual QvStatus setLinear3(QvEntity entity, const std::string& name, const Quorvel::Math::Vector3<double>& value,
                                bool undoable);
    virtual QvStatus setAngular(QvEntity entity, const std::string& name, Quorvel::Math::Rad<double> value,
                                bool undoable);
    virtual QvStatus setAngular3(QvEntity entity, const std::string& name, const QvEulerRotation& value, bool undoable);
    virtual QvStatus setString(QvEntity entity, const std::string& name, const std::string& value, bool undoable);
    virtual QvStatus setTime(QvEntity entity, const std::string& name, double value, bool undoable);
    virtual QvStatus setEntity(QvEntity entity, const std::string& name, QvEntity value, bool undoable);
    virtual QvStatus setReference(QvEntity entity, const std::string& name, const std::string& value, bool undoable);
    virtual QvStatus setReferences(QvEntity entity, const std::string& name, const std::vector<std::string>& value,
                                   bool undoable);
    // Writes an Enum property by the name of one of its fields, through setEnum. kFailure, leaving the value, for a
    // field name the property does not have.
    virtual QvStatus setField(QvEntity entity, const std::string& name, const std::string& field, bool undoable);
    // The field name of an Enum property's value; std::out_of_range when the value has none.
    virtual std::string getField(QvEntity entity, const std::string& name) const;
    // Options of each type are a name space of their own; an unknown name reads as the given default.
    virtual int getIntegerOption(const std::string& name, int defaultValue) const;
    virtual double getScalarOption(const std::string& name, double defaultValue) const;
    virtual bool getBooleanOption(const std::string& name, bool defaultValue) const;
    virtual std::string getStringOption(const std::string& name, const std::string& defaultValue) const;
    // Store the value and announce the option's name to the core's listeners, also when it did not change.
    virtual void setIntegerOption(const std::string& name, int value);
    virtual void setScalarOption(const std::string& name, double value);
    virtual void setBooleanOption(const std::string& name, bool value);
    virtual void setStringOption(const std::string& name, const std::string& value);
    virtual std::string getClipboardText() const;
    virtual void setClipboardText(const std::string& text);
    virtual QvStatus setClipboardImage(const unsigned char* bytes, std::size_t count);
    // Starts the desktop's opener without waiting for it. Only http and https URLs are opened; anything else gives
    // kFailure. kSuccess means the opener could be launched, not that it found or showed the page.
    virtual QvStatus openUrl(const std::string& url) const;
};

// The host the core installs when it is given none: every operation is the default body above.
class QV_EXPORT DefaultHostInterface final : public Interface {
public:
    ~DefaultHostInterface() override;
};

} // namespace Quorvel::Host
