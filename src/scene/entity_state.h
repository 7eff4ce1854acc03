// Dirty bits, evaluation status, flags, the enabled state and validity of scene entities. An entity "has a kind"
// when its kind is not kNone; the dirty and status operations refuse entities without one. Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

struct QvEnabledComponent;
struct QvUIEnabledComponent;
struct QvGroupComponent;
struct QvGroupUIComponent;

namespace Quorvel::Ecs {
template <class T> class Storage;
} // namespace Quorvel::Ecs

namespace Quorvel::Scene {

QV_EXPORT bool isDirty(QvEntity entity, QvDirty bits);
QV_EXPORT QvDirty getDirty(QvEntity entity);
// Sets nothing when any of the bits is already set.
QV_EXPORT QvStatus setDirty(QvEntity entity, QvDirty bits);
// Clears nothing when none of the bits is set.
QV_EXPORT QvStatus setClean(QvEntity entity, QvDirty bits);
QV_EXPORT QvStatus getEvaluationStatus(QvEntity entity);

QV_EXPORT bool isDefault(QvEntity entity);
QV_EXPORT bool isPermanent(QvEntity entity);
QV_EXPORT bool isInternal(QvEntity entity);
QV_EXPORT bool isTransient(QvEntity entity);
// A default entity is permanent too. The setters fail only for a dead handle.
QV_EXPORT QvStatus setDefault(QvEntity entity);
QV_EXPORT QvStatus setPermanent(QvEntity entity);
QV_EXPORT QvStatus setInternal(QvEntity entity);
QV_EXPORT QvStatus setTransient(QvEntity entity);
QV_EXPORT bool isInitialised(QvEntity entity);
QV_EXPORT QvStatus setInitialised(QvEntity entity);

// Its own switch and its interface switch are on, and a group that disables its members when disabled is enabled.
// An entity without the two switches is not enabled.
QV_EXPORT bool isEnabled(QvEntity entity);
// isEnabled for many entities in a row, with the registry's storages found once, as a walk over members asks it.
// Make one per walk: the registry creates storages on first use, and one made after the test would go unseen.
class QV_EXPORT EnabledTest {
public:
    EnabledTest();
    bool operator()(QvEntity entity) const;

private:
    const Ecs::Storage<QvEnabledComponent>* own_;
    const Ecs::Storage<QvUIEnabledComponent>* ui_;
    const Ecs::Storage<QvGroupComponent>* groups_;
    const Ecs::Storage<QvGroupUIComponent>* groupUi_;
};
// Marks the dependency graph's topology changed even when the flag is unchanged: valid neighbours depend on it.
// kFailure for an entity without its own switch.
QV_EXPORT QvStatus setEnabled(QvEntity entity, bool enabled);

QV_EXPORT bool isRemoved(QvEntity entity);
// Live in the registry and not soft-removed.
QV_EXPORT bool valid(QvEntity entity);

QV_EXPORT QvEntity getGroup(QvEntity entity);
QV_EXPORT QvEntity getCharacter(QvEntity entity);

} // namespace Quorvel::Scene
