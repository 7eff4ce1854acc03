/*
 * Checks a two-way map between entities and names that also keeps a counter per base name, then
 * the free functions that pick an unused name, read an entity's name and report the working
 * directory. The cache tests each fill a local cache with bare handles that they never create in
 * the registry. The fixture tests work on the global QvRegistry instead, so the fixture lists the
 * entities made and destroys them after each test. Names left behind would change which numbers
 * the next test gets.
 */
#include "scene/name_cache.h"

#include "foundation/registry/globals.h"
#include "scene/components/base.h"
#include "scene/components/name.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Quorvel::QvNameCache;

constexpr QvEntity kPelvis{1};
constexpr QvEntity kSpine{2};

TEST(NameCache, CountersStartAtZeroPerExactBaseName) {
    QvNameCache cache;
    // The reference points at the stored counter. Asking for it does not advance it; the caller
    // does, here by 3, and the next call reads 3.
    std::uint32_t& marker = cache.next("marker");
    EXPECT_EQ(marker, 0u);
    EXPECT_EQ(&cache.next("marker"), &marker);
    marker += 3;
    EXPECT_EQ(cache.next("marker"), 3u);
    // A trailing digit has no meaning to the counters: "marker0" is a separate key and starts at 0
    // while "marker" stands at 3.
    EXPECT_EQ(cache.next("marker0"), 0u);
    EXPECT_FALSE(cache.exists("marker")) << "counters are not names";
}

TEST(NameCache, EmplacedNamesAreFoundBothWays) {
    QvNameCache cache;
    cache.emplace(kPelvis, "pelvis");
    EXPECT_TRUE(cache.exists("pelvis"));
    EXPECT_TRUE(cache.exists(kPelvis));
    EXPECT_EQ(cache.at("pelvis"), kPelvis);
    EXPECT_EQ(cache.at(kPelvis), "pelvis");
    EXPECT_THROW(cache.at("spine"), std::out_of_range);
    EXPECT_THROW(cache.at(kSpine), std::out_of_range);
}

TEST(NameCache, EraseTakesOutBothDirections) {
    const struct {
        const char* name;
        bool byName;
    } cases[]{{"by name", true}, {"by entity", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QvNameCache cache;
        cache.emplace(kPelvis, "pelvis");
        cache.emplace(kSpine, "spine");
        // Either key must clear both directions, or the other lookup would still find the erased
        // pair. The spine entry shows that neighbours survive.
        c.byName ? cache.erase("pelvis") : cache.erase(kPelvis);
        EXPECT_FALSE(cache.exists("pelvis"));
        EXPECT_FALSE(cache.exists(kPelvis));
        EXPECT_EQ(cache.at("spine"), kSpine);
        EXPECT_EQ(cache.at(kSpine), "spine");
    }
}

// In the last case the old name passed in belongs to kPelvis while kSpine was never stored, so the
// call must neither drop "pelvis" nor add "hip".
TEST(NameCache, OperationsOnMissingKeysChangeNothing) {
    const struct {
        const char* name;
        void (*operation)(QvNameCache&);
    } cases[]{
        {"erase a missing name", [](QvNameCache& cache) { cache.erase("spine"); }},
        {"erase a missing entity", [](QvNameCache& cache) { cache.erase(kSpine); }},
        {"update an entity never emplaced", [](QvNameCache& cache) { cache.update(kSpine, "pelvis", "hip"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QvNameCache cache;
        cache.emplace(kPelvis, "pelvis");
        c.operation(cache);
        EXPECT_EQ(cache.at("pelvis"), kPelvis);
        EXPECT_EQ(cache.at(kPelvis), "pelvis");
        EXPECT_FALSE(cache.exists(kSpine));
        EXPECT_FALSE(cache.exists("hip"));
        EXPECT_FALSE(cache.exists("spine"));
    }
}

TEST(NameCache, UpdateMovesAnEntityToItsNewName) {
    QvNameCache cache;
    cache.emplace(kPelvis, "pelvis");
    cache.update(kPelvis, "pelvis", "hip");
    EXPECT_FALSE(cache.exists("pelvis"));
    EXPECT_EQ(cache.at("hip"), kPelvis);
    EXPECT_EQ(cache.at(kPelvis), "hip");
}

TEST(NameCache, UpdateKeepsAnOldNameThatAnotherEntityOwns) {
    QvNameCache cache;
    cache.emplace(kPelvis, "pelvis");
    cache.emplace(kSpine, "spine");
    // The old name given here is owned by kSpine. Update has to compare the owner before dropping
    // a name, or renaming one entity would make another unfindable.
    cache.update(kPelvis, "spine", "hip");
    EXPECT_EQ(cache.at("spine"), kSpine);
    EXPECT_EQ(cache.at("hip"), kPelvis);
}

TEST(NameCache, EmplacingAgainKeepsTheEarlierNameFindable) {
    QvNameCache cache;
    cache.emplace(kPelvis, "pelvis");
    // The entity now maps to its latest name only, while both names still map to the entity.
    cache.emplace(kPelvis, "hip");
    EXPECT_EQ(cache.at(kPelvis), "hip");
    EXPECT_EQ(cache.at("hip"), kPelvis);
    EXPECT_EQ(cache.at("pelvis"), kPelvis);
}

class RegistryNames : public ::testing::Test {
protected:
    void TearDown() override { destroyAll(); }

    void destroyAll() {
        // A test may destroy an entity itself while its handle stays listed, so handles that are
        // no longer valid are skipped.
        for (QvEntity entity : entities_)
            if (QvRegistry.valid(entity))
                QvRegistry.destroy(entity);
        entities_.clear();
    }

    QvEntity named(const std::string& name) {
        const QvEntity entity = QvRegistry.create();
        QvRegistry.emplace<QvNameComponent>(entity, name);
        entities_.push_back(entity);
        return entity;
    }

    std::vector<QvEntity> entities_;
};

TEST_F(RegistryNames, UniqueNamesAppendTheFirstFreeNumber) {
    // A free name is returned as asked; otherwise numbers are tried from 0 and the first gap wins,
    // so "marker" with "marker1" taken gives "marker0". Digits are appended, never incremented: a
    // taken "marker7" becomes "marker70". Case counts, so "Marker" does not block "marker".
    const struct {
        std::vector<std::string> taken;
        std::string asked;
        std::string expected;
    } cases[]{
        {{}, "marker", "marker"},
        {{"marker"}, "marker", "marker0"},
        {{"marker", "marker0"}, "marker", "marker1"},
        {{"marker", "marker0", "marker1"}, "marker", "marker2"},
        {{"marker", "marker1"}, "marker", "marker0"},
        {{"marker0", "marker7"}, "marker", "marker"},
        {{"marker7"}, "marker7", "marker70"},
        {{"marker0", "marker00"}, "marker0", "marker01"},
        {{"Marker"}, "marker", "marker"},
        {{""}, "", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked + " among " + std::to_string(c.taken.size()));
        // Names from the previous row would count as taken in this one.
        destroyAll();
        for (const auto& name : c.taken)
            named(name);
        EXPECT_EQ(Quorvel::makeUniqueName(c.asked), c.expected);
    }
}

TEST_F(RegistryNames, SoftRemovedEntitiesKeepTheirNamesAndDestroyedOnesFreeThem) {
    const QvEntity removed = named("marker");
    // Soft removal is only a flag. The name component is still in the registry, so its name stays
    // taken until the entity is destroyed.
    QvRegistry.emplace<QvRemovedComponent>(removed, true);
    EXPECT_EQ(Quorvel::makeUniqueName("marker"), "marker0");

    QvRegistry.destroy(removed);
    EXPECT_EQ(Quorvel::makeUniqueName("marker"), "marker");
}

TEST_F(RegistryNames, UniqueNamesDoNotTouchACache) {
    named("marker");
    QvNameCache cache;
    // Only this cache knows "marker0". The function still hands it out, because it looks at names
    // in the registry.
    cache.emplace(QvEntity{7}, "marker0");
    EXPECT_EQ(Quorvel::makeUniqueName("marker"), "marker0");
    EXPECT_EQ(cache.next("marker"), 0u);
}

TEST_F(RegistryNames, NameReadsTheComponentAndIsEmptyWithoutOne) {
    const QvEntity pelvis = named("pelvis");
    EXPECT_STREQ(Quorvel::QvName(pelvis), "pelvis");
    // Comparing two char pointers here compares addresses: the result points into the component's
    // own string and must not be kept beyond it.
    EXPECT_EQ(Quorvel::QvName(pelvis), QvRegistry.get<QvNameComponent>(pelvis).value.c_str());

    const QvEntity unnamed = QvRegistry.create();
    entities_.push_back(unnamed);
    // EXPECT_STREQ tells a null pointer from an empty string, so a missing name must come back as
    // a real "".
    EXPECT_STREQ(Quorvel::QvName(unnamed), "");
    EXPECT_STREQ(Quorvel::QvName(QvNull), "");

    QvRegistry.destroy(pelvis);
    EXPECT_STREQ(Quorvel::QvName(pelvis), "");
}

TEST(CurrentPath, FollowsTheWorkingDirectoryAndIsEmptyWhenItIsGone) {
    const std::filesystem::path start = std::filesystem::current_path();
    EXPECT_EQ(Quorvel::QvCurrentPath(), start);

    // The process id keeps test processes running at the same time out of each other's directory.
    const std::filesystem::path gone =
        std::filesystem::temp_directory_path() / ("qv_current_path_" + std::to_string(::getpid()));
    std::filesystem::create_directory(gone);
    std::filesystem::current_path(gone);
    // The temporary path may contain symbolic links, whereas the working directory is reported
    // resolved.
    EXPECT_EQ(Quorvel::QvCurrentPath(), std::filesystem::canonical(gone));
    // Linux lets an empty directory be removed while it is the working directory. Asking for the
    // path then fails, which must show as an empty path, not an exception.
    std::filesystem::remove(gone);
    EXPECT_TRUE(Quorvel::QvCurrentPath().empty());
    // The working directory belongs to the whole process, so later tests need it put back.
    std::filesystem::current_path(start);
}

} // namespace
