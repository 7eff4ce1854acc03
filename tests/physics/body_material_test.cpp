// A body's soft shapes point at the material the world keeps for the body, and its hard pieces at another, whatever
// the mix of pieces: the frame step reaches a body's material through its first soft shape, which the body's slot
// keeps.
#include "physics/bullet/physics_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace Quorvel;

namespace {

const ShapeInfo* infoOf(const btCollisionShape* shape) {
    return static_cast<const ShapeInfo*>(shape->getUserPointer());
}

} // namespace

TEST(BodyMaterial, SoftShapesPointAtTheBodysMaterialAndHardPiecesDoNot) {
    struct Case {
        const char* what;
        std::vector<bool> hard;
        bool dynamic;
    };
    const Case cases[] = {
        {"one soft shape", {false}, true},        {"one hard shape", {true}, true},
        {"hard, then soft", {true, false}, true}, {"soft, then hard", {false, true}, true},
        {"all hard", {true, true}, true},         {"static, soft and hard", {false, true}, false},
    };
    PhysicsWorld world(WorldSettings{});
    for (const Case& c : cases) {
        BodyDesc desc;
        desc.dynamic = c.dynamic;
        desc.mass = 1.0;
        desc.angularMass = {1.0, 1.0, 1.0};
        for (std::size_t i = 0; i < c.hard.size(); ++i) {
            BodyPart part;
            part.shape = std::make_unique<btSphereShape>(0.1f);
            part.localPose.setOrigin(btVector3(0.3f * float(i), 0.0f, 0.0f));
            part.info.hard = c.hard[i];
            desc.parts.push_back(std::move(part));
        }
        const std::uint32_t slot = world.addBody(std::move(desc));
        const Material* material = world.material(slot);
        ASSERT_NE(material, nullptr) << c.what;
        const btCollisionShape* shape = world.slot(slot).body->getCollisionShape();
        std::vector<const btCollisionShape*> shapes;
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                shapes.push_back(compound->getChildShape(i));
        } else {
            shapes.push_back(shape);
        }
        ASSERT_EQ(shapes.size(), c.hard.size()) << c.what;
        // The slot keeps the record of the first soft shape in the body's own order, null when all are hard.
        const ShapeInfo* firstSoft = nullptr;
        for (std::size_t i = 0; i < shapes.size() && firstSoft == nullptr; ++i)
            if (!c.hard[i])
                firstSoft = infoOf(shapes[i]);
        EXPECT_EQ(world.slot(slot).soft, firstSoft) << c.what;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const ShapeInfo* info = infoOf(shapes[i]);
            ASSERT_NE(info, nullptr) << c.what;
            EXPECT_EQ(info->hard, bool(c.hard[i])) << c.what;
            if (c.hard[i])
                EXPECT_NE(info->material, material) << c.what << ", piece " << i;
            else
                EXPECT_EQ(info->material, material) << c.what << ", piece " << i;
        }
    }
}
