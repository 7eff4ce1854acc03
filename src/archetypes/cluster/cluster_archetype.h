// The cluster kind: one input mesh that becomes a breakable object. Its mesh state cuts the mesh into pieces, its
// transform state follows the input transform (a uniform rescale without cutting again), and its start state copies
// the glue, material and display settings into the cluster's records for the physics backend, which builds a body
// per piece glued by breakable joints. Settings that the built bodies depend on ask for a physics rebuild when they
// change; the physics state is released before the entity goes. Main thread.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvCluster final : public QvKindArchetype<kCluster> {
public:
    QvEntity create(const std::string& name) const override;
    void onPropertyChanged(QvPropertyChangedEvent event) const override;
    // "transformState", "meshState" and "startState"; kIgnored for every other property.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;
    QvStatus preDestructor(QvEntity entity) const override;
};

} // namespace Quorvel
