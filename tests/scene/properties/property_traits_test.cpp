// The type table against the roads a value takes, on a started core: for every property type, what a copy along a
// connection (Properties::copyValue, as evaluation does it) and what duplicating an entity (the scene's and the
// default host's) do with a value of it, and the row that says so. The roads agree on every type but kReference,
// which a connection carries and a duplicate leaves out.
#include "scene/properties/property_traits.h"

#include "foundation/registry/globals.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"
#include "scene/properties/property.h"
#include "scene/properties/property_block.h"
#include "scene/text_forms.h"

#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Quorvel;
using Math::Matrix4;
using Math::Vector3;

QV_TEST_START_CORE();

namespace {

template <class P> P& as(QvProperty& property) {
    return static_cast<P&>(property);
}

struct TypeCase {
    QvPropertyType type;
    bool carriedAlongConnections;
    bool duplicated;
    // Gives the property a value no new property holds.
    std::function<void(QvProperty&)> giveSentinel;
    // Whether the two hold the same value.
    std::function<bool(QvProperty&, QvProperty&)> same;
};

template <class P, class V> TypeCase valued(bool duplicated, V sentinel) {
    return {P::kType, true, duplicated, [sentinel](QvProperty& p) { as<P>(p).value = sentinel; },
            [](QvProperty& a, QvProperty& b) { return as<P>(a).value == as<P>(b).value; }};
}

TypeCase valueless(QvPropertyType type) {
    return {type, false, false, nullptr, nullptr};
}

std::vector<TypeCase> everyType() {
    using T = QvPropertyType;
    Matrix4<double> matrix;
    matrix[3][1] = -2.0;
    QvMesh mesh;
    mesh.vertices = {{1.0, 2.0, 3.0}};
    mesh.indices = {0, 0, 0};
    static int referenced = 0;
    std::vector<TypeCase> cases{
        valued<QvBooleanProperty>(true, true),
        valued<QvIntegerProperty>(true, std::int32_t{-7}),
        valued<QvScalarProperty>(true, 2.5),
        valued<QvScalar3Property>(true, Vector3<double>{1.0, -2.0, 3.0}),
        valued<QvEnumProperty>(true, std::int16_t{4}),
        valued<QvColorProperty>(true, QvColor{0.25f, 0.5f, 0.75f, 0.5f}),
        valued<QvStringProperty>(true, std::string("text")),
        valued<QvLinearProperty>(true, 0.75),
        valued<QvLinear3Property>(true, Vector3<double>{7.0, 8.0, 9.0}),
        valued<QvAngularProperty>(true, -0.5),
        valued<QvAngular3Property>(true, QvEulerRotation{0.1, 0.2, 0.3}),
        valued<QvMatrix4Property>(true, matrix),
        {T::kMesh, true, true, [mesh](QvProperty& p) { as<QvMeshProperty>(p).value = mesh; },
         [](QvProperty& a, QvProperty& b) {
             return as<QvMeshProperty>(a).value.vertices == as<QvMeshProperty>(b).value.vertices &&
                    as<QvMeshProperty>(a).value.indices == as<QvMeshProperty>(b).value.indices;
         }},
        valued<QvTimeProperty>(true, 4.5),
        valueless(T::kField),
        valueless(T::kMessage),
        valued<QvEntityProperty>(true, static_cast<QvEntity>(12345u)),
        valued<QvReferenceProperty>(false, static_cast<void*>(&referenced)),
        valueless(T::kAuto),
        valueless(T::kInvalid),
    };
    return cases;
}

class PropertyTraits : public ::testing::Test {
protected:
    void TearDown() override { Scene::clear(); }
};

TEST_F(PropertyTraits, EveryTypeHasItsRowInTheEnumerationsOrder) {
    const std::vector<TypeCase> cases = everyType();
    ASSERT_EQ(cases.size(), 20u);
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const TypeCase& c = cases[index];
        SCOPED_TRACE(toString(c.type));
        EXPECT_EQ(static_cast<std::size_t>(c.type), index);
        const auto& row = Properties::traits(c.type);
        EXPECT_EQ(row.type, c.type);
        EXPECT_EQ(row.carriedAlongConnections, c.carriedAlongConnections);
        EXPECT_EQ(row.duplicated, c.duplicated);
        EXPECT_EQ(row.copy != nullptr, c.carriedAlongConnections);
        EXPECT_EQ(row.pull != nullptr, c.carriedAlongConnections);
    }
    EXPECT_EQ(&Properties::traits(static_cast<QvPropertyType>(25)), &Properties::traits(QvPropertyType::kInvalid));
}

TEST_F(PropertyTraits, AConnectionAndADuplicateCopyWhatTheRowSays) {
    for (const TypeCase& c : everyType()) {
        SCOPED_TRACE(toString(c.type));
        if (!c.carriedAlongConnections) {
            // The types that hold no value have no class, but kMessage, which copies nothing either way.
            if (const auto message = Properties::make("message", c.type)) {
                const auto other = Properties::make("other", c.type);
                EXPECT_FALSE(Properties::copyValue(*message, *other));
            }
            continue;
        }
        // Along a connection.
        const auto source = Properties::make("source", c.type);
        const auto destination = Properties::make("destination", c.type);
        c.giveSentinel(*source);
        ASSERT_FALSE(c.same(*source, *destination));
        EXPECT_TRUE(Properties::copyValue(*source, *destination));
        EXPECT_TRUE(c.same(*source, *destination));

        // Into a duplicate, as a dynamic property of the source: by the scene's duplication and by the default
        // host's, which copies through the host's own getters and setters.
        const QvEntity original = Scene::create(kGroup, "original", QvNull);
        ASSERT_NE(original, QvNull);
        QvProperty* held = QvRegistry.get<QvPropertyBlock>(original).addProperty("held", c.type);
        ASSERT_NE(held, nullptr);
        c.giveSentinel(*held);
        const std::function<QvEntity()> duplicates[]{
            [&] { return Scene::duplicate(original); },
            [&] { return Host::getInterface()->duplicate(original); },
        };
        for (const auto& duplicate : duplicates) {
            QvTest::LogCapture log(QvLoggingLevel::kWarning);
            const QvEntity copy = duplicate();
            ASSERT_NE(copy, QvNull);
            QvProperty* copied = QvRegistry.get<QvPropertyBlock>(copy).findProperty("held");
            ASSERT_NE(copied, nullptr);
            EXPECT_EQ(copied->getType(), c.type);
            EXPECT_EQ(c.same(*held, *copied), c.duplicated);
            // A type left out of duplicates is left out without a word.
            EXPECT_FALSE(log.logged("held")) << log.lines.str();
        }
        Scene::clear();
    }
}

} // namespace
