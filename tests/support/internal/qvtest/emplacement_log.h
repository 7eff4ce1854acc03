// Which of the named component types an entity's creation emplaces, in emplacement order, by their spelled type
// names ("QvParentComponent", "std::vector<QvMeshComponent>"):
//
//   QvTest::EmplacementLog<QvParentComponent, QvChildrenComponent> log;
//   Scene::create(kMarker, "marker");
//   EXPECT_EQ(log.names(), (std::vector<std::string>{"QvParentComponent", "QvChildrenComponent"}));
//
// It listens to the construct signals while it lives; one log at a time.
#pragma once

#include "foundation/registry/globals.h"
#include "foundation/registry/type_id.h"

#include <string>
#include <vector>

namespace QvTest {

namespace detail {

inline std::vector<std::string>& emplacedNames() {
    static std::vector<std::string> names;
    return names;
}

template <class T> void noteEmplacement(Quorvel::Ecs::Registry&, QvEntity) {
    emplacedNames().emplace_back(Quorvel::Ecs::detail::prettyName<T>());
}

} // namespace detail

template <class... T> class EmplacementLog {
public:
    EmplacementLog() {
        detail::emplacedNames().clear();
        (QvRegistry.on_construct<T>().template connect<&detail::noteEmplacement<T>>(), ...);
    }
    ~EmplacementLog() { (QvRegistry.on_construct<T>().template disconnect<&detail::noteEmplacement<T>>(), ...); }
    EmplacementLog(const EmplacementLog&) = delete;
    EmplacementLog& operator=(const EmplacementLog&) = delete;

    const std::vector<std::string>& names() const { return detail::emplacedNames(); }
};

} // namespace QvTest
