// The view kinds (cameras, viewports, windows). Their objects only identify the kind so far.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvCamera final : public QvKindArchetype<kCamera> {};
class QvViewport final : public QvKindArchetype<kViewport> {};
class QvWindow final : public QvKindArchetype<kWindow> {};

} // namespace Quorvel
