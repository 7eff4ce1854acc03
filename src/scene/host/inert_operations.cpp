// The default operations that leave the request to a host: they change nothing and report kIgnored, false or an
// empty value, so that the core runs headless without any override.
#include "scene/host/host.h"

namespace Quorvel::Host {

std::string Interface::getName() const {
    return "Core";
}

QvEntity Interface::openScene(const std::string&) {
    return QvNull;
}

std::string Interface::requestFile(const std::string&, const std::string&, const std::string&, int) {
    return {};
}

// No handle is looked up, so a stale or null entity also gets false here instead of the
// std::runtime_error that checkValidity throws.
bool Interface::hasOwnership(QvEntity) {
    return false;
}

bool Interface::undo() {
    return false;
}

bool Interface::redo() {
    return false;
}

void Interface::userEvent(const std::string&) {}

void Interface::play() {}

void Interface::pause() {}

// kIgnored tells the caller that nothing was attempted, unlike the kFailure that openUrl and
// saveOptions return when their work cannot be done.
QvStatus Interface::redraw(bool) {
    return kIgnored;
}

// wakeInterface() may call this from a worker thread, so an override must not assume the main
// thread. With this empty body a frame request wakes nothing.
void Interface::wake() {}

QvStatus Interface::touch(QvEntity) {
    return kIgnored;
}

QvStatus Interface::flush() {
    return kIgnored;
}

QvStatus Interface::commit() {
    return kIgnored;
}

// Builds the same camera on each call, at {0, 10, 0} with distance 70. setCamera below drops its
// argument, so a set followed by a get still returns these values until a host overrides both.
QvCameraTarget Interface::getCamera() {
    QvCameraTarget camera;
    camera.speed = 0.1;
    camera.distance = 70.0;
    camera.epsilon = 0.05;
    camera.position = {0.0, 10.0, 0.0};
    camera.easeFactor = 0.4;
    return camera;
}

void Interface::setCamera(const QvCameraTarget&) {}

QvStatus Interface::copy() {
    return kIgnored;
}

QvStatus Interface::paste(bool) {
    return kIgnored;
}

void Interface::quit(bool) {}

std::string Interface::getReference(QvEntity, const std::string&) const {
    return {};
}

std::vector<std::string> Interface::getReferences(QvEntity, const std::string&) const {
    return {};
}

std::vector<int> Interface::getKeyframes(QvEntity) const {
    return {};
}

QvStatus Interface::setReference(QvEntity, const std::string&, const std::string&, bool) {
    return kIgnored;
}

QvStatus Interface::setReferences(QvEntity, const std::string&, const std::vector<std::string>&, bool) {
    return kIgnored;
}

std::string Interface::getClipboardText() const {
    return {};
}

void Interface::setClipboardText(const std::string&) {}

QvStatus Interface::setClipboardImage(const unsigned char*, std::size_t) {
    return kIgnored;
}

} // namespace Quorvel::Host
