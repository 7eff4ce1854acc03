// The default scene operations, each forwarding to the scene module with its arguments; the scene's errors pass on.
#include "scene/host/host.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/current_scene.h"
#include "scene/destruction.h"
#include "scene/listing.h"
#include "scene/removal.h"
#include "scene/selection.h"

namespace Quorvel::Host {

QvEntity Interface::newScene(bool) {
    Scene::clear();
    const QvEntity scene = Scene::create(kSolver, "myScene", QvNull);
    Scene::setCurrentScene(scene);
    return scene;
}

std::vector<QvEntity> Interface::ls() {
    return Scene::ls(kAny, false);
}

QvStatus Interface::clear() {
    return Scene::clear();
}

QvStatus Interface::select(QvEntity entity, bool append) {
    return Scene::select(entity, append);
}

std::vector<QvEntity> Interface::getSelection() {
    return Scene::getSelection(kAny);
}

QvStatus Interface::setSelection(const std::vector<QvEntity>& selection, bool) {
    return Scene::setSelection(selection);
}

// The parent is not passed on: the new entity starts at the top of the hierarchy.
QvEntity Interface::create(QvArchetype arch, const std::string& name, QvEntity) {
    return Scene::create(arch, name, QvNull);
}

QvStatus Interface::remove(QvEntity entity) {
    return Scene::remove(entity);
}

QvStatus Interface::setParent(QvEntity child, QvEntity parent) {
    return Scene::setParent(child, parent);
}

QvStatus Interface::assign(QvEntity member, QvEntity of) {
    return connect(member, "startState", of, "inputStart");
}

QvStatus Interface::connect(QvEntity src, const std::string& srcProperty, QvEntity dst,
                            const std::string& dstProperty) {
    return Scene::connect(src, srcProperty, dst, dstProperty);
}

QvStatus Interface::disconnect(QvEntity src, const std::string& srcProperty, QvEntity dst,
                               const std::string& dstProperty) {
    return Scene::disconnect(src, srcProperty, dst, dstProperty);
}

} // namespace Quorvel::Host
