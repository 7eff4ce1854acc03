/*
 * Checks the table of entity kinds and the queries built on it. Each kind is a bit value, so kinds
 * combine into masks, and comparing a mask with an entity asks whether the entity's kind falls
 * under it. The tests go from the table's own consistency to names of values, then to entities
 * that carry a kind component, lack one, are null or have been destroyed. The last test pins down
 * which named masks are equal.
 */
#include "scene/archetype_kinds.h"
#include "foundation/registry/globals.h"

#include <gtest/gtest.h>

#include <set>

using namespace Quorvel;

namespace {
QvEntity makeKind(QvArchetype kind) {
    const QvEntity e = QvRegistry.create();
    QvRegistry.emplace<QvArchetypeComponent>(e, kind);
    return e;
}
} // namespace

// Names are derived from one another, so kMarker must give qvMarker and qvMarker.json. A new kind
// has to follow this pattern in its table entry.
TEST(ArchetypeKinds, TableNamesFollowTheKindName) {
    std::set<std::uint64_t> seen;
    for (const auto& info : Archetypes::kinds()) {
        const std::string kindName(info.kindName);
        ASSERT_EQ(kindName.substr(0, 1), "k");
        EXPECT_EQ(std::string(info.typeName), "qv" + kindName.substr(1));
        EXPECT_EQ(std::string(info.templateFile), std::string(info.typeName) + ".json");
        // Compares addresses: find has to return the table's own entry, not an equal one
        // elsewhere. This also catches two entries with the same kind, since a lookup can return
        // just one of them.
        EXPECT_EQ(Archetypes::find(info.kind), &info);
        EXPECT_TRUE(seen.insert(static_cast<std::uint64_t>(info.kind)).second);
    }
    // The count is fixed on purpose, so adding or removing a kind means changing it here too.
    EXPECT_EQ(seen.size(), 30u);
    EXPECT_EQ(seen.count(0x400), 0u) << "bit 0x400 is not a kind";
}

// A name belongs to exactly one kind. Masks of several kinds such as kAnyClip, the empty value and
// an unassigned bit all give qvUnknown.
TEST(ArchetypeKinds, NamesOfValuesThatAreNotOneKind) {
    const struct {
        QvArchetype value;
        const char* name;
    } cases[] = {
        {kMarker, "qvMarker"},   {kGravityOverride, "qvGravityOverride"},
        {kNone, "qvUnknown"},    {kCitizen, "qvUnknown"},
        {kAnyClip, "qvUnknown"}, {kGravityModule, "qvUnknown"},
        {kAny, "qvUnknown"},     {static_cast<QvArchetype>(0x400), "qvUnknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Archetypes::name(c.value), c.name) << static_cast<std::uint64_t>(c.value);
}

TEST(ArchetypeKinds, QueriesOnEntities) {
    const QvEntity marker = makeKind(kMarker);
    const QvEntity clip = makeKind(kSimulationClip);
    const QvEntity plain = QvRegistry.create();

    EXPECT_EQ(Archetypes::archetype(marker), kMarker);
    EXPECT_EQ(Archetypes::name(marker), "qvMarker");
    EXPECT_EQ(Archetypes::archetype(plain), kNone);
    EXPECT_EQ(Archetypes::name(plain), "qvUnknown");
    EXPECT_EQ(Archetypes::archetype(QvNull), kNone);
    EXPECT_EQ(Archetypes::name(QvNull), "qvUnknown");

    // Comparing with kNone gives the same answer for an entity with a kind, one without and null.
    // It therefore can't tell whether an entity has a kind; archetype() can, as it returns kNone
    // for the last two.
    for (QvEntity e : {marker, clip, plain, QvNull}) {
        EXPECT_FALSE(kNone == e);
        EXPECT_TRUE(kNone != e);
        EXPECT_FALSE(e == kNone);
    }
    EXPECT_TRUE(kAny == marker);
    EXPECT_TRUE(kAnyClip == clip);
    EXPECT_TRUE(clip == kAnyClip);
    EXPECT_FALSE(kAnyClip == marker);
    EXPECT_TRUE(marker != kAnyClip);
    EXPECT_TRUE(kBuffered == marker);
    EXPECT_TRUE(kRigidBody == marker);
    EXPECT_FALSE(kAny == QvNull);
    EXPECT_FALSE(kAny == plain);
    EXPECT_TRUE(Archetypes::isarchetype(clip, kSimulationClip | kAnimationClip));
}

TEST(ArchetypeKinds, StaleHandleHasNoKind) {
    const QvEntity old = makeKind(kSolver);
    QvRegistry.destroy(old);
    // The new entity may take over the destroyed one's slot. The handles must still differ, and
    // the old one must not report the kind of the entity that came after it.
    const QvEntity reused = makeKind(kGroup);
    ASSERT_NE(old, reused);
    EXPECT_EQ(Archetypes::archetype(old), kNone);
    EXPECT_EQ(Archetypes::name(old), "qvUnknown");
    EXPECT_EQ(Archetypes::archetype(reused), kGroup);
}

TEST(ArchetypeKinds, AliasesAreTheSameMask) {
    // These are checked while compiling, so a changed mask stops the build before a test runs.
    static_assert(kCluster2 == kCluster);
    static_assert(kRigidBody == kDagEntity);
    static_assert((kAnimationClip | kSimulationClip) == kAnyClip);
    static_assert((kAnimationTrack | kSimulationTrack) == kAnyTrack);
    EXPECT_EQ(static_cast<std::uint64_t>(kGravityModule),
              static_cast<std::uint64_t>(kGravityStiffness | kGravityRestore | kGravityBlend | kGravityPin |
                                         kGravityMask | kGravityForce | kGravityAttach | kGravityOverride));
}
