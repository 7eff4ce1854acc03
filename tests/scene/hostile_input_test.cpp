// Names and modes as a careless or hostile caller gives them. A name may not break the paths, dot files and
// line-based readers it ends up in, and an empty name is treated alike by creation and renaming; a mode must be
// one of the modes, or the manipulator and the host would be told of a mode that does not exist.
#include "records/manipulator_records.h"
#include "scene/modes.h"
#include "scene/names.h"
#include "scene_world.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace Quorvel;
using SceneTest::EventCount;

namespace {

class HostileNames : public SceneTest::World {};

TEST_F(HostileNames, BreakingCharactersAndTheEmptyNameBecomeUnderscoresInCreationAndRenaming) {
    using namespace std::string_literals;
    const struct {
        const char* what;
        std::string requested;
        std::string stored;
    } cases[] = {
        {"NUL", "victim\0.json"s, "victim_.json"},
        {"newline", "line\nbreak", "line_break"},
        {"carriage return and tab", "a\rb\tc", "a_b_c"},
        {"slash", "arm/hand", "arm_hand"},
        {"bar", "arm|hand", "arm_hand"},
        {"delete", "x\x7fy", "x_y"},
        {"empty", "", "_"},
        {"only breaking characters", "/|\n", "___"},
        {"plain", "wrist", "wrist"},
        {"beyond ASCII", "gro\xc3\x9f", "gro\xc3\x9f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        const QvEntity created = make(kMarker, c.requested);
        EXPECT_EQ(Scene::getName(created), c.stored);
        EXPECT_EQ(Scene::findByName(c.stored), created);
        const bool changed = c.requested != c.stored;
        EXPECT_EQ(logged("Name '"), changed) << lines.str();
        if (changed) {
            EXPECT_TRUE(logged("was changed to '" + c.stored + "'")) << lines.str();
        }
        Scene::destroyNow(created);

        const QvEntity renamed = make(kMarker, "placeholder");
        EXPECT_EQ(Scene::setName(renamed, c.requested), kSuccess);
        EXPECT_EQ(Scene::getName(renamed), c.stored);
        Scene::destroyNow(renamed);
    }
}

TEST_F(HostileNames, ALoggedNameShowsItsControlCharactersAsQuestionMarks) {
    make(kMarker, "two\nlines");
    EXPECT_TRUE(logged("Name 'two?lines' was changed to 'two_lines'")) << lines.str();
}

TEST_F(HostileNames, AnEmptyNameGivenTwiceMakesAUniqueNameEachTime) {
    const QvEntity first = make(kMarker, "");
    const QvEntity second = make(kMarker, "");
    const QvEntity third = make(kMarker, "third");
    EXPECT_EQ(Scene::setName(third, ""), kSuccess);
    EXPECT_EQ(Scene::getName(first), "_");
    EXPECT_EQ(Scene::getName(second), "_0");
    EXPECT_EQ(Scene::getName(third), "_1");
}

class HostileModes : public SceneTest::World {};

TEST_F(HostileModes, AValueThatIsNotAModeIsRefusedAndChangesNothing) {
    ASSERT_EQ(Scene::setMode(kAnimateMode), kSuccess);
    EventCount<QvModeChangedEvent> changes;
    for (const int value : {-1, 2, 7, 9, 33, 65, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Scene::setMode(static_cast<QvMode>(value)), kFailure);
        EXPECT_EQ(Scene::getMode(), kAnimateMode);
        EXPECT_TRUE(logged("Mode not set: " + std::to_string(value) + " is not a mode")) << lines.str();
    }
    EXPECT_EQ(changes.count, 0u);

    for (const QvMode mode : {kBuildMode, kAnimateMode, kPerformanceMode, kPlaybackMode, kNoMode}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(Scene::setMode(mode), kSuccess);
        EXPECT_EQ(Scene::getMode(), mode);
    }
}

} // namespace
