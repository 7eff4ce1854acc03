// Every row of the kinds' field tables that a host read takes from an attribute names a property of the kind's
// template, of the property type the row reads it as: a misspelt attribute or a getter of the wrong type would
// otherwise surface only when that read runs (some run only behind a gate, such as the populations' settings).
#include "foundation/registry/globals.h"
#include "records/body_fields.h"
#include "records/character_fields.h"
#include "records/constraint_fields.h"
#include "records/marker_settings_fields.h"
#include "records/note_fields.h"
#include "records/shape_fields.h"
#include "records/solver_fields.h"
#include "records/track_fields.h"
#include "records/viewport_fields.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/properties/property_block.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;

// The attributes of the table's rows that are missing from the entity's properties or of another type.
template <const auto& Table> std::vector<std::string> mismatches(QvEntity entity) {
    const auto& block = QvRegistry.get<QvPropertyBlock>(entity);
    std::vector<std::string> wrong;
    std::size_t read = 0;
    Fields::forEachRow<Table>([&](auto, const auto& row) {
        if constexpr (requires { row.attribute; })
            if (row.attribute != nullptr) {
                ++read;
                if (block.getType(row.attribute) != row.type)
                    wrong.emplace_back(row.attribute);
            }
    });
    EXPECT_GT(read, 0u);
    return wrong;
}

TEST(FieldTables, EveryAttributeReadIsAPropertyOfTheKindsTemplateOfTheRowsType) {
    using namespace Fields;
    const QvEntity solver = Scene::create(kSolver, "solver");
    EXPECT_EQ(mismatches<SolverRows::kSettings>(solver), std::vector<std::string>{});
    EXPECT_EQ(mismatches<SolverRows::kMultipliers>(solver), std::vector<std::string>{});
    EXPECT_EQ(mismatches<SolverRows::kDrawing>(solver), std::vector<std::string>{});

    const QvEntity marker = Scene::create(kMarker, "marker");
    EXPECT_EQ(mismatches<BodyRows::kRigid>(marker), std::vector<std::string>{});
    EXPECT_EQ(mismatches<BodyRows::kDrive>(marker), std::vector<std::string>{});
    EXPECT_EQ(mismatches<MarkerSettingsRows::kMarker>(marker), std::vector<std::string>{});
    EXPECT_EQ(mismatches<ShapeRows::kShape>(marker), std::vector<std::string>{});
    EXPECT_EQ(mismatches<ShapeRows::kDecomposition>(marker), std::vector<std::string>{});

    EXPECT_EQ(mismatches<MarkerSettingsRows::kGroup>(Scene::create(kGroup, "group")), std::vector<std::string>{});
    EXPECT_EQ(mismatches<ConstraintRows::kPin>(Scene::create(kPinConstraint, "pin")), std::vector<std::string>{});
    EXPECT_EQ(mismatches<ConstraintRows::kDistance>(Scene::create(kDistanceConstraint, "distance")),
              std::vector<std::string>{});
    for (const QvArchetype track : {kSimulationTrack, kAnimationTrack})
        EXPECT_EQ(mismatches<TrackRows::kTrack>(Scene::create(track, "track")), std::vector<std::string>{});
    EXPECT_EQ(mismatches<ViewportRows::kViewport>(Scene::create(kViewport, "viewport")), std::vector<std::string>{});
    EXPECT_EQ(mismatches<NoteRows::kNote>(Scene::create(kNote, "note")), std::vector<std::string>{});
    EXPECT_EQ(mismatches<CharacterRows::kCharacter>(Scene::create(kCharacter, "character")),
              std::vector<std::string>{});
    Scene::clear();
}

} // namespace
