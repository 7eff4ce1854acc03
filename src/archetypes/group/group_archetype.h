// The group kind: markers of one solver gathered under shared behaviour, drive multipliers, self-collision and
// whether a disabled group disables them. The group copies its attributes into QvGroupUIComponent when its
// "startState" is pulled; the solver's post-processing resolves each member from it.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvGroup final : public QvKindArchetype<kGroup> {
public:
    QvEntity create(const std::string& name) const override;
    // Only "scene", a property a host may add: the group joins that solver and the solver refreshes its members.
    void onPropertyChanged(QvPropertyChangedEvent event) const override;
    // "startState" only: kSuccess; kIgnored for every other property.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;
};

} // namespace Quorvel
