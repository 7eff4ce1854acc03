// Reading and editing a clip's keys: the fallback on a property's own value, key times over the members, the notes
// that play, the matrix-key merge, the membership and property guards and the revision stamp, and reads that create
// nothing.
#include "scene/clip_fn.h"

#include "records/note.h"
#include "scene/connections.h"
#include "scene/host/host.h"
#include "scene_world.h"

#include <quorvel/host_interface.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Quorvel;
using Math::Matrix4d;
using Tangent = Curves::Tangent;

namespace {

using Entities = std::vector<QvEntity>;

// Every test starts from an animation clip with no keys and two markers that are its members.
// Membership comes first because the clip refuses keys for anything else.
class ClipFn : public SceneTest::World {
protected:
    void SetUp() override {
        World::SetUp();
        clip = make(kAnimationClip, "clip");
        a = member(kMarker, "a");
        b = member(kMarker, "b");
        ASSERT_EQ(Scene::assign(a, clip), kSuccess);
        ASSERT_EQ(Scene::assign(b, clip), kSuccess);
    }
    static Host::Interface& host() { return *Host::getInterface(); }
    // The y is twice the x, so keys made from different numbers differ in more than one component
    // and can be told apart by value.
    static Matrix4d moved(double x) { return Matrix4d::translation({x, 2.0 * x, 0.0}); }

    // Each edit fails with one warning and leaves the clip as it was: no revision stamp, no target made.
    void expectRefused(QvClipFn& fn, const std::vector<std::function<QvStatus()>>& edits, const std::string& warning) {
        // The clip must have no targets when this is called, since each pass checks that there are
        // none. The log is cleared before each edit, so the one warning counted belongs to that
        // edit.
        const std::uint64_t before = fn.revision();
        for (std::size_t i = 0; i < edits.size(); ++i) {
            SCOPED_TRACE(i);
            clearLog();
            EXPECT_EQ(edits[i](), kFailure);
            EXPECT_EQ(countLines(warning), 1u);
            EXPECT_EQ(fn.revision(), before);
            EXPECT_TRUE(fn.getTargets().empty());
        }
    }

    QvEntity clip{QvNull};
    QvEntity a{QvNull};
    QvEntity b{QvNull};
};

// Only component 0 of shapeExtents gets a key. Reading component 2 on its own falls back to the
// property's 3.0, but reading the whole vector once a channel exists gives 0 for the components
// without a curve: (10, 0, 0), not (10, 2, 3). With no channel, the matrix comes whole from the
// property.
TEST_F(ClipFn, EvaluationFallsBackOnThePropertyOrRefuses) {
    host().setScalar(a, "mass", 3.5, false);
    host().setLinear3(a, "shapeExtents", {1.0, 2.0, 3.0}, false);
    host().setMatrix(a, "inputMatrix", Matrix4d::translation({7.0, 8.0, 9.0}), false);
    QvClipFn fn(clip);
    ASSERT_EQ(fn.setKeyframe(a, "shapeExtents", 1.0, 10.0, 0), kSuccess);
    EXPECT_DOUBLE_EQ(fn.evaluate(a, "mass", 5.0, 0), 3.5);
    EXPECT_DOUBLE_EQ(fn.evaluate(a, "inputMatrix", 5.0, 12), 7.0);
    EXPECT_DOUBLE_EQ(fn.evaluate(a, "shapeExtents", 5.0, 0), 10.0);
    EXPECT_DOUBLE_EQ(fn.evaluate(a, "shapeExtents", 5.0, 2), 3.0);
    EXPECT_EQ(fn.evaluateVector(a, "shapeExtents", 5.0), (Math::Vector3d{10.0, 0.0, 0.0}));
    EXPECT_EQ(fn.evaluateMatrix(a, "inputMatrix", 5.0), Matrix4d::translation({7.0, 8.0, 9.0}));

    // The range flag says which exception is expected: range_error for a component index outside
    // the property, domain_error for a property that is missing or of the wrong sort.
    struct Refusal {
        const char* name;
        std::function<void()> call;
        std::string message;
        bool range;
    };
    const Refusal refusals[] = {
        {"component 1 of a scalar", [&] { fn.evaluate(a, "mass", 5.0, 1); }, "Out of range", true},
        {"a negative component", [&] { fn.evaluate(a, "mass", 5.0, -1); }, "Out of range", true},
        {"component 16 of a matrix", [&] { fn.evaluate(a, "inputMatrix", 5.0, 16); }, "Out of range", true},
        {"a missing property", [&] { fn.evaluate(a, "nothing", 5.0, 0); }, "nothing does not exist", false},
        {"a mesh", [&] { fn.evaluate(a, "inputGeometry", 5.0, 0); }, "inputGeometry not animatable", false},
        {"a scalar as a vector", [&] { fn.evaluateVector(a, "mass", 5.0); }, "mass not a vector property", false},
        {"a missing matrix", [&] { fn.evaluateMatrix(a, "nothing", 5.0); }, "nothing does not exist", false},
    };
    // The two exception types are unrelated, so each handler checks the flag and a refusal of the
    // wrong type fails. The text must match in full.
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        try {
            r.call();
            ADD_FAILURE() << "no exception";
        } catch (const std::range_error& e) {
            EXPECT_TRUE(r.range);
            EXPECT_EQ(std::string(e.what()), r.message);
        } catch (const std::domain_error& e) {
            EXPECT_FALSE(r.range);
            EXPECT_EQ(std::string(e.what()), r.message);
        }
    }
}

// Keys are added out of order and both markers have one at 2.0, so the result shows the sorting
// and the single 2.0.
TEST_F(ClipFn, KeyTimesCountMemberTargetsSortedWithoutRepeats) {
    QvClipFn fn(clip);
    for (const double t : {2.0, 1.0})
        ASSERT_EQ(fn.setKeyframe(a, "inputMatrix", t, moved(t)), kSuccess);
    for (const double t : {3.0, 2.0})
        ASSERT_EQ(fn.setKeyframe(b, "inputMatrix", t, moved(t)), kSuccess);
    EXPECT_EQ(fn.getKeyTimes("inputMatrix"), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(fn.getKeyTimes("inputMatrix", b), (std::vector<double>{2.0, 3.0}));
    EXPECT_TRUE(fn.getKeyTimes("mass").empty());
    // Leaving the clip doesn't delete the marker's keys. They no longer count in the times over
    // all members, but are still returned when the marker is named.
    ASSERT_EQ(Scene::unassign(b, clip), kSuccess);
    EXPECT_EQ(fn.getKeyTimes("inputMatrix"), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(fn.getKeyTimes("inputMatrix", b), (std::vector<double>{2.0, 3.0}));
}

// The interval is open at the start and closed at the end. At 10 the note from 5 to 10 still plays
// and the one from 10 to 20 doesn't yet; at 20 that one does. The note from 7 to 7 is listed at
// both times, so equal start and end act as no end at all.
TEST_F(ClipFn, NotesPlayOnTheHalfOpenInterval) {
    const QvEntity simClip = make(kSimulationClip, "simClip");
    Entities notes;
    for (const auto& [start, end] : {std::pair{10, 20}, std::pair{5, 10}, std::pair{7, 7}}) {
        const QvEntity note = make(kNote, "note");
        auto& record = QvRegistry.get_or_emplace<QvNoteComponent>(note);
        record.start = start;
        record.end = end;
        ASSERT_EQ(Scene::assign(note, simClip), kSuccess);
        notes.push_back(note);
    }
    EXPECT_EQ(QvClipFn(simClip).ls(10.0), (Entities{notes[1], notes[2]}));
    EXPECT_EQ(QvClipFn(simClip).ls(20.0), (Entities{notes[0], notes[2]}));
    EXPECT_TRUE(QvClipFn(simClip).ls(5.0).empty());
}

// Covers the number, matrix, vector and matrix-key forms of keying. Each has to check the property
// before it makes a target.
TEST_F(ClipFn, APropertyTheMemberDoesNotHaveIsNotKeyed) {
    QvClipFn fn(clip);
    const std::string warning = textOf(a) + " has no property 'nope', and it cannot be keyed";
    const std::vector<std::function<QvStatus()>> edits = {
        [&] { return fn.setKeyframe(a, "nope", 1.0, 2.0); },
        [&] { return fn.setKeyframe(a, "nope", 1.0, moved(1.0)); },
        [&] {
            return fn.setKeyframe(a, "nope", 1.0, Math::Vector3d{1, 2, 3});
        },
        [&] {
            return fn.setMatrixKeys(a, "nope", {QvMatrixKey{1.0, moved(1.0), {}, {}}});
        },
    };
    expectRefused(fn, edits, warning);
}

TEST_F(ClipFn, ANonMemberIsNotKeyedAndNothingIsStamped) {
    // A marker like the others, but not assigned to the clip. For copyKeyframes it is the
    // receiving side, so a source that is a member isn't enough.
    const QvEntity stranger = member(kMarker, "stranger");
    QvClipFn fn(clip);
    const std::string warning = textOf(stranger) + " is not a member of " + textOf(clip) + ", and cannot be keyed";
    const std::vector<std::function<QvStatus()>> edits = {
        [&] { return fn.setKeyframe(stranger, "mass", 1.0, 2.0); },
        [&] { return fn.setKeyframe(stranger, "inputMatrix", 1.0, moved(1.0)); },
        [&] {
            return fn.setKeyframe(stranger, "shapeExtents", 1.0, Math::Vector3d{1, 2, 3});
        },
        [&] {
            return fn.setMatrixKeys(stranger, "inputMatrix", {QvMatrixKey{1.0, moved(1.0), {}, {}}});
        },
        [&] { return fn.setInterpolation(stranger, "mass", 0, {}, {}); },
        [&] { return fn.offset(stranger, "mass", 1.0); },
        [&] { return fn.copyKeyframes(a, stranger, 1.0); },
    };
    expectRefused(fn, edits, warning);
}

// A key that is not finite is refused before the clip is touched: no target, channel or curve is made for it, the
// stamp stays, and the keys already there evaluate as before.
TEST_F(ClipFn, KeysThatAreNotFiniteAreRefusedAndMakeNothing) {
    // The other marker gets a line from 1 at time 0 to 3 at time 2. Its value at time 1 is 2,
    // which shifts if a refused edit alters the keys or their tangents.
    QvClipFn fn(clip);
    ASSERT_EQ(fn.setKeyframe(b, "mass", 0.0, 1.0), kSuccess);
    ASSERT_EQ(fn.setKeyframe(b, "mass", 2.0, 3.0), kSuccess);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One bad component out of sixteen, so a check that looks at only some of them would let this
    // matrix through.
    Matrix4d poisoned = moved(1.0);
    poisoned[3][1] = nan;
    const Tangent noNumber{Curves::TangentType::kFixed, std::numeric_limits<float>::infinity(), 1.0f};
    const struct {
        const char* what;
        std::function<QvStatus()> edit;
    } edits[] = {
        {"a value with no number", [&] { return fn.setKeyframe(a, "mass", 1.0, nan); }},
        {"a matrix with one component with no number", [&] { return fn.setKeyframe(a, "inputMatrix", 1.0, poisoned); }},
        {"a vector with an infinite component",
         [&] { return fn.setKeyframe(a, "shapeExtents", 1.0, Math::Vector3d{1, -std::numeric_limits<double>::infinity(), 3}); }},
        {"matrix keys one of which has no number",
         [&] {
             // The first key is good and the second isn't. Nothing may be written for either, so
             // all keys have to be checked before the first is stored.
             return fn.setMatrixKeys(a, "inputMatrix",
                                     {QvMatrixKey{0.0, moved(0.0), {}, {}}, QvMatrixKey{1.0, poisoned, {}, {}}});
         }},
        {"a tangent with no number", [&] { return fn.setKeyframe(a, "mass", 1.0, 2.0, std::nullopt, noNumber); }},
        {"interpolation with no number", [&] { return fn.setInterpolation(b, "mass", 0, noNumber, {}); }},
    };
    const std::uint64_t before = fn.revision();
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        // The status is kInvalid here, unlike the kFailure of the membership and property guards,
        // so callers can tell bad numbers from a bad target.
        EXPECT_EQ(e.edit(), kInvalid);
        EXPECT_FALSE(fn.hasTarget(a));
        EXPECT_EQ(fn.revision(), before);
        EXPECT_EQ(fn.getInterpolation(b, "mass", 0).tanIn, (Tangent{Curves::TangentType::kLinear, 0.0f, 0.0f}));
        EXPECT_DOUBLE_EQ(fn.getTarget(b).findChannel("mass")->curves().at(0).evaluate(1.0), 2.0);
    }
}

// The keys at 1.0 and 1.0000004 fall within the tolerance and become one, with the later key's
// time, value and tangents. The key at 0.5 is given second and must come back first.
TEST_F(ClipFn, MatrixKeysMergeWithinTheToleranceTheLaterWinning) {
    QvClipFn fn(clip);
    const Tangent flat{Curves::TangentType::kFlat, 0.0f, 0.0f};
    ASSERT_EQ(fn.setMatrixKeys(a, "inputMatrix",
                               {QvMatrixKey{1.0, moved(1.0), {}, {}}, QvMatrixKey{0.5, moved(0.5), {}, {}},
                                QvMatrixKey{1.0000004, moved(3.0), flat, flat}}),
              kSuccess);
    const std::vector<QvMatrixKey> keys = fn.getMatrixKeys(a, "inputMatrix");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_DOUBLE_EQ(keys[0].time, 0.5);
    EXPECT_EQ(keys[0].value, moved(0.5));
    EXPECT_DOUBLE_EQ(keys[1].time, 1.0000004);
    EXPECT_EQ(keys[1].value, moved(3.0));
    EXPECT_EQ(keys[1].tanOut, flat);
    // The merge has to hold in each component's curve; a curve with a third key would no longer
    // line up with the others.
    for (const auto& [component, curve] : fn.getTarget(a).findChannel("inputMatrix")->curves())
        EXPECT_EQ(curve.keyframeCount(), 2u) << component;

    // Single keys follow the same rule: the second replaces the first, so the count goes from 2 to
    // 3, not 4.
    ASSERT_EQ(fn.setKeyframe(a, "inputMatrix", 2.0, moved(4.0)), kSuccess);
    ASSERT_EQ(fn.setKeyframe(a, "inputMatrix", 2.0000001, moved(5.0)), kSuccess);
    EXPECT_EQ(fn.getMatrixKeys(a, "inputMatrix").back().value, moved(5.0));
    EXPECT_EQ(fn.getMatrixKeys(a, "inputMatrix").size(), 3u);

    const std::uint64_t before = fn.revision();
    // An empty list removes the matrix channel and, as nothing else is keyed on this marker, its
    // target too. The stamp stays the same, so it can't be used to notice this removal.
    EXPECT_EQ(fn.setMatrixKeys(a, "inputMatrix", {}), kSuccess);
    EXPECT_FALSE(fn.hasTarget(a));
    EXPECT_EQ(fn.revision(), before);
}

// Asking for a missing target or channel gives a neutral answer: index -1, linear tangents, false
// or an empty list. The exception is getTarget, which throws because it has nothing to refer to.
TEST_F(ClipFn, ReadsCreateNothing) {
    QvClipFn fn(clip);
    ASSERT_EQ(fn.setKeyframe(a, "mass", 1.0, 2.0), kSuccess);
    // A copy of the map, so a target added by one of the reads below would show up as a difference
    // in size.
    const QvClipAnimation::TargetMap before = fn.getTargets();
    EXPECT_EQ(fn.indexAtTime(b, "mass", 1.0), -1);
    EXPECT_EQ(fn.indexAtTime(a, "other", 1.0), -1);
    const QvTangentPair none = fn.getInterpolation(b, "mass", 0);
    EXPECT_EQ(none.tanIn, (Tangent{Curves::TangentType::kLinear, 0.0f, 0.0f}));
    EXPECT_EQ(none.tanOut, none.tanIn);
    EXPECT_FALSE(fn.hasKeyframe(b, "mass", 1.0));
    // Key times match within a tolerance: 0.0000005 away is a hit, 0.00001 away is not.
    EXPECT_TRUE(fn.hasKeyframe(a, "mass", 1.0000005));
    EXPECT_FALSE(fn.hasKeyframe(a, "mass", 1.00001));
    EXPECT_TRUE(fn.getMatrixKeys(b, "inputMatrix").empty());
    EXPECT_TRUE(fn.getKeyTimes("mass", b).empty());
    EXPECT_THROW(fn.getTarget(b), std::out_of_range);
    // An index lookup doesn't need a key at that time: 1.2 gives index 0, the key at 1.0.
    EXPECT_EQ(fn.indexAtTime(a, "mass", 1.2), 0);
    EXPECT_EQ(fn.getTargets().size(), before.size());
    EXPECT_FALSE(fn.hasTarget(b));
    EXPECT_FALSE(fn.hasChannel(a, "other"));
}

TEST_F(ClipFn, RemovalsAndOffsetsPruneAndReportPartialWork) {
    QvClipFn fn(clip);
    ASSERT_EQ(fn.setKeyframe(a, "shapeExtents", 1.0, 1.0, 0), kSuccess);
    ASSERT_EQ(fn.setKeyframe(a, "shapeExtents", 1.0, 1.0, 1), kSuccess);
    ASSERT_EQ(fn.setKeyframe(a, "shapeExtents", 2.0, 1.0, 2), kSuccess);
    // Components 0 and 1 have a key at 1.0 and component 2 doesn't. The call reports failure but
    // still removes the two it found, and their empty curves go with them, so a failure doesn't
    // mean that nothing changed.
    EXPECT_EQ(fn.removeAllKeyframes(a, "shapeExtents", 1.0), kFailure);
    EXPECT_EQ(fn.getTarget(a).findChannel("shapeExtents")->curves().size(), 1u);
    EXPECT_EQ(fn.offset(a, "shapeExtents", 10.0), kSuccess);
    EXPECT_TRUE(fn.hasKeyframe(a, "shapeExtents", 12.0, 2));
    EXPECT_EQ(fn.offset(a, "nothing", 1.0), kIgnored);
    // This is the last key, so its curve, the channel and the target are all removed with it.
    EXPECT_EQ(fn.removeKeyframe(a, "shapeExtents", 12.0, 2), kSuccess);
    EXPECT_FALSE(fn.hasTarget(a));

    ASSERT_EQ(fn.setKeyframe(a, "mass", 1.0, 2.0), kSuccess);
    ASSERT_EQ(fn.setKeyframe(b, "color", 1.0, 0.5), kSuccess);
    // Copying replaces what the receiver had: its color channel is gone, and the key at 1.0
    // arrives at 25.0 after the offset of 24.
    EXPECT_EQ(fn.copyKeyframes(a, b, 24.0), kSuccess);
    EXPECT_FALSE(fn.hasChannel(b, "color"));
    EXPECT_TRUE(fn.hasKeyframe(b, "mass", 25.0));
    const std::uint64_t before = fn.revision();
    // The channel has one key, so index 7 doesn't exist. Unlike an edit stopped by the guards,
    // this failure still moves the stamp, so a new revision doesn't prove that a key changed.
    EXPECT_EQ(fn.setInterpolation(a, "mass", 7, {}, {}), kFailure);
    EXPECT_NE(fn.revision(), before);
}

} // namespace
