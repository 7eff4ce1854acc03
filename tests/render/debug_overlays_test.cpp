// Inertia boxes, trajectories, contacts and end effectors, read from the viewport's draw lists.
#include "foundation/math/conversions.h"
#include "foundation/registry/globals.h"
#include "records/drawable.h"
#include "records/end_effector.h"
#include "records/geometry_description.h"
#include "records/mesh_slot_records.h"
#include "records/transform_records.h"
#include "render/renderer_fn.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/entity_state.h"
#include "scene/host/option_cache.h"
#include "ui/util2d.h"

#include <quorvel/body_records.h>

#include "qvtest/core.h"
#include "qvtest/render_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Gives bodies, markers and end effectors the records an overlay reads, submits that overlay and
// checks the items and lines it queued. Inertia boxes, contacts and end effectors take their
// records as arguments, and trajectories are found through the solver. Bodies and effectors made
// directly with Scene::create are destroyed at the end of their case, while those made by marker()
// are left to the scene. Counts are asserted before list elements are read.
QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;
using Technique = QvRenderTechnique;

// The moments (1, 2, 2) are divided by the length of that vector, sqrt(1 + 4 + 4) = 3, and not by
// their sum of 5. Times half the mean extent, 2 / 2 = 1, that gives half sizes of 1/3, 2/3 and
// 2/3. With zero moments the length is 0, so there is no direction to scale along and no box is
// expected.
TEST(DebugOverlays, AnInertiaBoxShowsThePrincipalMomentsAtTheCentreOfMass) {
    struct Case {
        const char* label;
        QvArchetype kind;
        Vector3d angularMass;
        std::size_t boxes;
    };
    for (const Case& c : {Case{"a marker", kMarker, {1.0, 2.0, 2.0}, 1}, Case{"a piece", kPiece, {1.0, 2.0, 2.0}, 1},
                          Case{"an end effector", kEndEffector, {1.0, 2.0, 2.0}, 0},
                          Case{"no angular mass", kMarker, {0.0, 0.0, 0.0}, 0}}) {
        SCOPED_TRACE(c.label);
        QvTest::RenderScene scene;
        const QvEntity body = Scene::create(c.kind, "inertial", QvNull);
        // Adds the component if the kind was created without it, so the same setup serves markers,
        // pieces and end effectors.
        QvGlobals->get_or_emplace<QvRigidComponent>(body).angularMass = c.angularMass;
        QvGlobals->get<QvRigidComponent>(body).centerOfMass = {0.0, 1.0, 0.0};
        QvGlobals->get_or_emplace<QvGeometryDescriptionComponent>(body).extents = {2.0f, 2.0f, 2.0f};
        scene.simulation.transforms[body].matrix = Matrix4d::translation({1.0, 0.0, 0.0});
        EXPECT_EQ(scene.fn().submitSceneInertia(scene.simulation), kSuccess);
        ASSERT_EQ(scene.itemTotal(), c.boxes);
        if (c.boxes == 1) {
            const RenderItem& box = scene.items(Technique::kWireframe)[0];
            EXPECT_EQ(box.primitiveType, RenderItem::kBoxWireframe);
            EXPECT_EQ(box.color, (QvColor{1.0f, 1.0f, 1.0f, 1.0f}));
            // Half the mean extent along each moment's share of them.
            const Matrix4d expected =
                Matrix4d::translation({1.0, 1.0, 0.0}) * Matrix4d::scaling({1.0 / 3, 2.0 / 3, 2.0 / 3});
            for (std::size_t col = 0; col < 4; ++col)
                for (std::size_t row = 0; row < 4; ++row)
                    EXPECT_NEAR(box.transform[col][row], expected[col][row], 1e-12);
        }
        Scene::destroy(body);
    }
}

// The box's frame is the body's matrix times the translation to the centre of mass times the principal axes' turn:
// exactly those products' values (a zero's sign aside), for turned, scaled, sheared and mirrored bodies, turned axes
// and centres with zeros of both signs.
TEST(DebugOverlays, AnInertiaBoxFrameIsTheProductOfItsPlacements) {
    // (2, -1, 2) has length 3, so the division makes it the unit axis a rotation needs.
    const Math::Quaterniond turned =
        Math::Quaterniond::rotation(Math::Rad<double>{0.9}, Vector3d{2.0, -1.0, 2.0} / 3.0);
    struct Case {
        const char* label;
        Matrix4d body;
        Vector3d centre;
        Math::Quaterniond axes;
    };
    // Each body matrix breaks a different shortcut: uneven scaling and shear make the columns
    // unequal or not perpendicular, and mirroring makes the determinant negative. The sheared
    // matrix is written column by column, with the position (5, 6, 7) last.
    const std::vector<Case> cases = {
        {"turned and moved",
         Matrix4d::translation({1.0, -2.0, 3.0}) * Matrix4d::rotationY(Math::Rad<double>{0.4}),
         {0.1, 0.2, -0.3},
         turned},
        {"scaled unevenly", Matrix4d::scaling({2.0, 0.5, 3.0}), {-0.0, 1.0, 0.0}, Math::Quaterniond{}},
        {"sheared",
         Matrix4d{{1.0, 0.0, 0.0, 0.0}, {0.8, 1.0, 0.0, 0.0}, {0.3, -0.4, 2.0, 0.0}, {5.0, 6.0, 7.0, 1.0}},
         {0.0, -0.0, 0.5},
         turned},
        {"mirrored",
         Matrix4d::scaling({-1.0, 1.0, 1.0}) * Matrix4d::rotationZ(Math::Rad<double>{-2.0}),
         {1.0, 1.0, 1.0},
         turned.inverted()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QvTest::RenderScene scene;
        const QvEntity body = Scene::create(kMarker, "framed", QvNull);
        auto& rigid = QvGlobals->get_or_emplace<QvRigidComponent>(body);
        rigid.angularMass = {1.0, 2.0, 2.0};
        rigid.centerOfMass = c.centre;
        rigid.inertiaRotation = c.axes;
        QvGlobals->get_or_emplace<QvGeometryDescriptionComponent>(body).extents = {2.0f, 2.0f, 2.0f};
        scene.simulation.transforms[body].matrix = c.body;
        ASSERT_EQ(scene.fn().submitSceneInertia(scene.simulation), kSuccess);
        ASSERT_EQ(scene.itemTotal(), 1u);
        // The products are taken left to right, and the order matters because floating-point
        // multiplication is not associative and the comparison below is exact. Scaling columns 0
        // to 2 afterwards equals multiplying by a scaling matrix on the right, and it leaves
        // column 3, the position, untouched.
        Matrix4d expected = c.body * Matrix4d::translation(c.centre) * Math::toMatrix(c.axes);
        const Vector3d half = Vector3d{1.0, 2.0, 2.0} / 3.0;
        for (std::size_t axis = 0; axis < 3; ++axis)
            expected[axis] *= half[axis];
        const RenderItem& box = scene.items(Technique::kWireframe)[0];
        // Exact comparison, with no tolerance. It still accepts 0.0 against -0.0, as the two
        // compare equal.
        for (std::size_t col = 0; col < 4; ++col)
            for (std::size_t row = 0; row < 4; ++row)
                EXPECT_EQ(box.transform[col][row], expected[col][row]) << "column " << col << " row " << row;
        Scene::destroy(body);
    }
}

// Three markers separate the two conditions: one has a mesh and is enabled, one has no mesh set,
// and one has a mesh but is disabled. A count of one item, with mesh 42, shows that both
// conditions are needed.
TEST(DebugOverlays, EnabledMarkersWithATrajectoryMeshShowIt) {
    QvTest::RenderScene scene;
    const QvEntity traced = scene.marker("traced");
    const QvEntity untraced = scene.marker("untraced");
    const QvEntity disabled = scene.marker("tracedDisabled");
    QvGlobals->get<SolidMeshIndexComponent>(traced).trajectory = 42;
    QvGlobals->get<SolidMeshIndexComponent>(disabled).trajectory = 43;
    // Mesh 43 is already set on this marker, so being disabled is the one reason left for it not
    // to be drawn.
    ASSERT_EQ(Scene::setEnabled(disabled, false), kSuccess);
    QvGlobals->get<QvRestComponent>(scene.solver).matrix = Matrix4d::translation({0.0, 5.0, 0.0});
    EXPECT_EQ(scene.fn().submitSceneTrajectories(scene.solver), kSuccess);
    ASSERT_EQ(scene.itemTotal(), 1u);
    const RenderItem& item = scene.items(Technique::kWireframe)[0];
    EXPECT_EQ(item.entity, traced);
    EXPECT_EQ(item.meshIndex, 42);
    // The trajectory is placed by the solver's rest matrix alone.
    EXPECT_EQ(item.transform, Matrix4d::translation({0.0, 5.0, 0.0}));
    EXPECT_EQ(item.thickness, Util2D::px(2));
    EXPECT_EQ(item.color, scene.fn().computeColor(traced, scene.solver).color);
    (void)untraced;
}

// A contact is drawn when its flags share a bit with the mask 29 = 1 + 4 + 8 + 16. Flags 2 give 2
// & 29 = 0 and are left out, while 3 & 29 = 1 is drawn, and bit 2 then still turns the colour
// magenta. Flags 20 have no bit 1 and pass through bits 4 and 16, with the thicker line.
TEST(DebugOverlays, ContactsOfSelectedMarkersByKindWithForceLines) {
    struct Case {
        const char* label;
        std::uint32_t flags;
        Vector3d impulse;
        bool selected;
        double scale;
        std::size_t spheres, lines;
        QvColor first, end;
        int thickness;
        double length;
    };
    const QvColor yellow{0.8666667f, 0.8666667f, 0.0f, 1.0f}, paleYellow{1.0f, 1.0f, 0.3333333f, 1.0f};
    const QvColor magenta{0.8666667f, 0.0f, 0.8666667f, 1.0f}, paleMagenta{1.0f, 0.3333333f, 1.0f, 1.0f};
    const QvColor cyan{0.0f, 0.8666667f, 0.8666667f, 1.0f}, paleCyan{0.3333333f, 1.0f, 1.0f, 1.0f};
    const QvColor cream{0.9333334f, 0.9333334f, 0.8666667f, 1.0f};
    const QvColor red{1.0f, 0.2f, 0.2f, 1.0f}, paleRed{1.0f, 0.4f, 0.4f, 1.0f};
    // The fraction of the pixel width is cut off, because the line's thickness is compared as a
    // whole number.
    const int thin = static_cast<int>(Util2D::px(1));
    const int thick = static_cast<int>(Util2D::px(2));
    const Vector3d eight{2000.0, 0.0, 0.0};
    const std::vector<Case> cases = {
        {"a contact point", 1, eight, true, 1.0, 2, 1, yellow, paleYellow, thin, 0.4},
        {"a joint force alone is left out by the mask", 2, eight, true, 1.0, 0, 0, {}, {}, 0, 0.0},
        {"a contact with a joint force", 3, eight, true, 1.0, 2, 1, magenta, paleMagenta, thin, 0.4},
        {"bit 4", 5, eight, true, 1.0, 2, 1, cyan, paleCyan, thin, 0.4},
        {"bit 8", 9, eight, true, 1.0, 2, 1, cream, cream, thin, 0.4},
        {"bits 4 and 16", 20, eight, true, 1.0, 2, 1, red, paleRed, thick, 0.4},
        {"an unselected marker", 1, eight, false, 1.0, 0, 0, {}, {}, 0, 0.0},
        {"no force: the point only", 1, {0.0, 0.0, 0.0}, true, 1.0, 1, 0, yellow, {}, 0, 0.0},
        {"a scene scale of 0: nothing to place", 1, eight, true, 0.0, 0, 0, {}, {}, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QvTest::RenderScene scene;
        const QvEntity body = scene.marker("touching");
        // Contacts are shown for selected markers, so the unselected case differs from the first
        // one in this flag alone.
        QvGlobals->get<QvDrawableComponent>(body).selected = c.selected;
        QvContactPointInfo contact;
        contact.position = {2.0, 4.0, 6.0};
        contact.impulse = c.impulse;
        contact.flags = c.flags;
        scene.simulation.contacts[body] = {contact};
        EXPECT_EQ(scene.fn().submitSceneContacts(scene.simulation, c.scale, 4, 29, Matrix4d{}), kSuccess);
        const auto& spheres = scene.items(Technique::kImmediateFilled);
        ASSERT_EQ(spheres.size(), c.spheres);
        ASSERT_EQ(scene.lines().size(), c.lines);
        if (c.spheres == 0)
            continue;
        EXPECT_EQ(spheres[0].color, c.first);
        EXPECT_EQ(spheres[0].transform, Matrix4d::translation({2.0, 4.0, 6.0}) * Matrix4d::scaling(Vector3d{0.5}));
        if (c.lines == 0)
            continue;
        // A second sphere, half the size of the first, marks the end of the force line. It exists
        // only together with the line, so this element is read after the case without lines has
        // been skipped.
        EXPECT_EQ(spheres[1].color, c.end);
        EXPECT_EQ(spheres[1].transform[0][0], 0.25);
        const Line& line = scene.lines()[0];
        EXPECT_EQ(line.color, c.first);
        EXPECT_EQ(line.thickness, c.thickness);
        // The impulse points along x, so the difference in x is the full length of the line.
        EXPECT_NEAR(line.points[1][0] - line.points[0][0], c.length, 1e-6);
    }
}

// The type decides how many of the four points and normals are used: none for 0, the first point
// for 1, the first point with its normal for 2, and all four for 3. The third normal is just
// 0.0005 long, so type 3 draws four spheres but three lines.
TEST(DebugOverlays, EndEffectorsShowTheirPointsAndNormalsByType) {
    struct Case {
        const char* label;
        std::int16_t type;
        std::size_t spheres, lines;
    };
    for (const Case& c : {Case{"Off", 0, 0, 0}, Case{"Position", 1, 1, 0}, Case{"Contact Point", 2, 1, 1},
                          Case{"Contact Area, one normal too short", 3, 4, 3}}) {
        SCOPED_TRACE(c.label);
        QvTest::RenderScene scene;
        const QvEntity effector = Scene::create(kEndEffector, "effector", QvNull);
        auto& target = QvGlobals->get<QvEndEffectorComponent>(effector);
        target.type = c.type;
        target.points = {Vector3d{1.0, 0.0, 0.0}, Vector3d{2.0, 0.0, 0.0}, Vector3d{3.0, 0.0, 0.0},
                         Vector3d{4.0, 0.0, 0.0}};
        target.normals = {Vector3d{0.0, 2.0, 0.0}, Vector3d{0.0, 0.0, 3.0}, Vector3d{0.0, 0.0005, 0.0},
                          Vector3d{4.0, 0.0, 0.0}};
        scene.animation.drives[effector] = {};
        // The turn makes the two rules distinguishable. Points go through the full matrix: (1, 0,
        // 0) lands at about (0.54, 5.84, 0). A normal along y that was turned as well would lean
        // to about -0.84 in x, and the line check below expects 0.
        const Matrix4d R = Matrix4d::translation({0.0, 5.0, 0.0}) * Matrix4d::rotationZ(Math::Rad<double>{1.0});
        EXPECT_EQ(scene.fn().submitSceneEndEffectors(scene.animation, R), kSuccess);
        const auto& spheres = scene.items(Technique::kImmediateFilled);
        ASSERT_EQ(spheres.size(), c.spheres);
        ASSERT_EQ(scene.lines().size(), c.lines);
        for (std::size_t i = 0; i < spheres.size(); ++i) {
            EXPECT_EQ(spheres[i].color, (QvColor{0.2f, 0.2f, 0.2f, 1.0f}));
            const Vector3d centre = R.transformPoint(target.points[i]);
            EXPECT_NEAR(spheres[i].transform[3][0], centre[0], 1e-12);
            EXPECT_NEAR(spheres[i].transform[3][1], centre[1], 1e-12);
            // The radius is a float widened to double. 0.2f is not exactly 0.2, so comparing with
            // the double literal would fail.
            EXPECT_EQ(spheres[i].transform[0][0], double(0.2f));
        }
        if (c.lines > 0) {
            // One unit along the normal, which the rest matrix does not turn.
            const Line& line = scene.lines()[0];
            EXPECT_EQ(line.color, (QvColor{1.0f, 0.0f, 0.0f, 1.0f}));
            // The first normal is 2 long, yet its line measures 1: the normals are brought to unit
            // length before drawing.
            EXPECT_NEAR(line.points[1][1] - line.points[0][1], 1.0f, 1e-6f);
            EXPECT_NEAR(line.points[1][0] - line.points[0][0], 0.0f, 1e-6f);
        }
        Scene::destroy(effector);
    }
}

} // namespace
