// The character kind: the markers of one articulated figure, gathered for whole-body control. Its members are the
// markers whose "startState" feeds its "inputStart". Evaluating "inputStart" finds the figure's root, the one
// enabled member without an enabled parent; pulling "startState" copies the controller's settings into the
// character's description. The multibody system consumes both. Main thread only.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvCharacter final : public QvKindArchetype<kCharacter> {
public:
    QvEntity create(const std::string& name) const override;
    // "inputStart": the root, written with an update signal; null, with the warning "Character {} has more than 1
    // root, this is invalid.", when two members have no parent, so the character is not simulated as one. kIgnored,
    // leaving the value to the evaluation. "startState": kSuccess, the description untouched while the character
    // is disabled in the interface. Every other property: kIgnored, nothing written.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;

    // The root finding of "inputStart", on its own.
    static QvEntity findRoot(QvEntity character);
};

} // namespace Quorvel
