// The viewport and window kinds. A viewport is one rectangle of a window, into which the camera connected to its
// "cameraState" is rendered; it joins a window by connecting its "startState" into the window's "inputStart". The
// viewport kind creates the records the renderer fills (render record, surface cache, the two draw lists), copies
// its display properties into QvViewportComponent when "startState" is pulled and follows its camera connection:
// only a camera is ever stored as the viewport's camera, by the connection handlers and by compute alike. The
// window kind creates the window record and computes nothing. Main thread only.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvViewport final : public QvKindArchetype<kViewport> {
public:
    QvEntity create(const std::string& name) const override;
    void onPropertyConnected(QvPropertyConnectedEvent event) const override;
    void onPropertyDisconnected(QvPropertyDisconnectedEvent event) const override;
    // "startState" only; kIgnored for every other property, with nothing written.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;
};

class QvWindow final : public QvKindArchetype<kWindow> {
public:
    QvEntity create(const std::string& name) const override;
};

} // namespace Quorvel
