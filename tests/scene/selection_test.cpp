// The selection: its order, lead and previous, the per-entity states (lead, active, ancestor of an active entity),
// one notification per real change and none for a no-op, and the drawable flags the renderer reads.
#include "scene/selection.h"

#include "foundation/ui_invalidation.h"
#include "records/drawable.h"
#include "scene/connections.h"
#include "scene/destruction.h"
#include "scene/removal.h"
#include "scene_world.h"

#include <gtest/gtest.h>

using namespace Quorvel;
using SceneTest::EventCount;

namespace {

using Entities = std::vector<QvEntity>;
using State = QvSelectionState;

// Three unparented markers, made afresh for each test.
class Selection : public SceneTest::World {
protected:
    void SetUp() override {
        World::SetUp();
        a = make(kMarker, "a");
        b = make(kMarker, "b");
        c = make(kMarker, "c");
    }

    static const QvSelection& selection() { return QvGlobals->ctx().get<QvSelection>(); }

    QvEntity a{}, b{}, c{};
};

// Adding an entity that is already selected moves the lead but not the order: a, then b, then a
// again leaves the list as a, b with a leading and b as the previous lead. Selecting the lead
// again makes it its own previous.
TEST_F(Selection, SelectingOrdersLeadsAndRemembersThePreviousLead) {
    struct Step {
        QvEntity entity;
        bool add;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
        Entities selected;
        QvEntity lead;
        QvEntity previous;
        // The expected states of a, b and c, in that order.
        std::vector<State> states;
    } cases[] = {
        {"replace", {{a, false}, {b, false}}, {b}, b, a, {State::kUnselected, State::kLead, State::kUnselected}},
        {"add", {{a, false}, {b, true}}, {a, b}, b, a, {State::kActive, State::kLead, State::kUnselected}},
        {"add one selected already",
         {{a, false}, {b, true}, {a, true}},
         {a, b},
         a,
         b,
         {State::kLead, State::kActive, State::kUnselected}},
        {"the lead again", {{a, false}, {a, false}}, {a}, a, a, {State::kLead, State::kUnselected, State::kUnselected}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting an empty selection also resets the lead and the previous lead, so no case starts
        // from what the one before it left.
        Scene::setSelection({});
        for (const Step& step : c.steps)
            EXPECT_EQ(Scene::select(step.entity, step.add), kSuccess);
        EXPECT_EQ(selection().selected, c.selected);
        EXPECT_EQ(selection().lead, c.lead);
        EXPECT_EQ(selection().previous, c.previous);
        EXPECT_EQ(Scene::getSelectionState(a), c.states[0]);
        EXPECT_EQ(Scene::getSelectionState(b), c.states[1]);
        // The loop variable hides the fixture's marker of the same name, hence the explicit this.
        EXPECT_EQ(Scene::getSelectionState(this->c), c.states[2]);
    }
}

TEST_F(Selection, OnlyRealChangesNotify) {
    EventCount<QvSelectionChangedEvent> changes;
    const auto& counters = QvGlobals->ctx().get<QvUiInvalidation>();
    // Only the difference is checked, as the counter lives in the shared context and may already
    // have been raised by earlier changes.
    const std::uint32_t before = counters.get(QvUiChange::Selection);

    Scene::select(a);
    Scene::select(a);
    Scene::select(a);
    // Three calls make two changes: the first makes a the lead, the second makes it the previous
    // lead too, and the third finds nothing left to change.
    EXPECT_EQ(changes.count, 2u);

    // Deselecting something that is not selected succeeds silently, whereas deselectAll on an
    // empty selection reports a failure. Neither notifies.
    EXPECT_EQ(Scene::deselect(c), kSuccess);
    EXPECT_EQ(changes.count, 2u);
    EXPECT_EQ(Scene::deselectAll(), kSuccess);
    EXPECT_EQ(changes.count, 3u);
    EXPECT_EQ(Scene::deselectAll(), kFailure);
    EXPECT_EQ(changes.count, 3u);
    EXPECT_EQ(counters.get(QvUiChange::Selection) - before, 3u);
}

TEST_F(Selection, AncestorsOfTheSelectedAreActiveChildren) {
    const QvEntity parent = make(kGroup, "parent");
    const QvEntity top = make(kGroup, "top");
    Scene::setParent(a, parent);
    Scene::setParent(parent, top);

    Scene::select(a);

    // Ancestors are listed from the nearest upwards.
    EXPECT_EQ(selection().ancestors, (Entities{parent, top}));
    // These comparisons put an entity against a state, which the operators accept in either order.
    EXPECT_TRUE(parent == State::kActiveChild);
    EXPECT_TRUE(State::kActiveChild == top);
    EXPECT_TRUE(a == State::kLead);
    EXPECT_TRUE(b != State::kActive);
}

// The remaining b is not promoted to lead and stays merely active. The parent keeps its state from
// a until the next selection works the ancestors out again.
TEST_F(Selection, DeselectingTheLeadLeavesNoLeadAndKeepsTheAncestors) {
    const QvEntity parent = make(kGroup, "parent");
    Scene::setParent(a, parent);
    Scene::select(b);
    Scene::select(a, true);

    EXPECT_EQ(Scene::deselect(a), kSuccess);

    EXPECT_EQ(selection().lead, QvNull);
    EXPECT_EQ(selection().selected, Entities{b});
    EXPECT_EQ(Scene::getSelectionState(b), State::kActive);
    EXPECT_EQ(Scene::getSelectionState(a), State::kUnselected);
    EXPECT_EQ(Scene::getSelectionState(parent), State::kActiveChild);

    // Replaces the selection. Since b has no parent, the old ancestor is dropped.
    Scene::select(b);
    EXPECT_EQ(Scene::getSelectionState(parent), State::kUnselected);
}

TEST_F(Selection, SetSelectionDropsDuplicatesAndAnEmptyOneResetsEverything) {
    Scene::select(c);
    Scene::select(b);
    QvGlobals->ctx().get<QvSelection>().pressed = c;

    EXPECT_EQ(Scene::setSelection({a, b, a}), kSuccess);
    EXPECT_EQ(selection().selected, (Entities{a, b}));
    // The lead is the last entry after duplicates are dropped, so b leads although the list passed
    // in ends with a. It led before the call as well, and the previous lead is still c.
    EXPECT_EQ(selection().lead, b);
    EXPECT_EQ(selection().previous, c);
    EXPECT_EQ(selection().pressed, c);

    EXPECT_EQ(Scene::setSelection({}), kSuccess);
    // Unlike the call above, an empty list clears the pressed entity too.
    EXPECT_EQ(selection(), QvSelection{});
}

TEST_F(Selection, RemovedAndDeadEntitiesCannotBeSelectedButSetSelectionTakesThem) {
    Scene::remove(b);
    const QvEntity dead = make(kMarker, "dead");
    Scene::destroyNow(dead);
    EventCount<QvSelectionChangedEvent> changes;

    EXPECT_EQ(Scene::select(b), kFailure);
    EXPECT_EQ(Scene::select(dead), kFailure);
    EXPECT_EQ(changes.count, 0u);

    // No entity is checked here, so the stored list keeps the removed and the dead one, and their
    // states read as active. getSelection filters them out, leaving only a.
    Scene::setSelection({a, b, dead});
    EXPECT_EQ(selection().selected, (Entities{a, b, dead}));
    EXPECT_EQ(Scene::getSelection(), Entities{a});
    EXPECT_EQ(Scene::getSelectionState(b), State::kActive);
    EXPECT_EQ(Scene::getSelectionState(dead), State::kActive);
}

TEST_F(Selection, GetSelectionFiltersByKind) {
    const QvEntity group = make(kGroup, "group");
    Scene::setSelection({a, group, b});
    EXPECT_EQ(Scene::getSelection(kGroup), Entities{group});
    // Filtering keeps the selection order and leaves out the group between the two markers.
    EXPECT_EQ(Scene::getSelection(kMarker), (Entities{a, b}));
}

TEST_F(Selection, EveryChangeMarksAllDrawablesAndHighlightsTheSelected) {
    // Both start highlighted, so selecting b has to clear the flag on a as well as keep it on b.
    for (const QvEntity entity : {a, b})
        QvRegistry.get<QvDrawableComponent>(entity).selected = true;
    // Markers come with both records; c's drawable is gone, so it is not redrawn.
    QvRegistry.remove<QvDrawableComponent>(c);
    // The changed flag of c is still there to be lowered, as only its drawable was removed.
    for (const QvEntity entity : {a, b, c})
        QvRegistry.get<QvDrawableChangedComponent>(entity).value = false;
    int updates = 0;
    // The scene's default entities are redrawn too; only these three count here.
    auto connection = QvRegistry.on_update<QvDrawableChangedComponent>().connect(
        [&updates, this](Ecs::Registry&, QvEntity entity) { updates += entity == a || entity == b || entity == c; });

    Scene::select(b);
    connection.release();

    EXPECT_FALSE(QvRegistry.get<QvDrawableComponent>(a).selected);
    EXPECT_TRUE(QvRegistry.get<QvDrawableComponent>(b).selected);
    EXPECT_TRUE(QvRegistry.get<QvDrawableChangedComponent>(a).value);
    EXPECT_TRUE(QvRegistry.get<QvDrawableChangedComponent>(b).value);
    EXPECT_FALSE(QvRegistry.get<QvDrawableChangedComponent>(c).value);
    // One update each for a and b. A write to c's flag would have made it three.
    EXPECT_EQ(updates, 2);
}

} // namespace
