// Type identifiers and names.
#include "foundation/registry/type_id.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Quorvel::Testing {
// Lives in a named namespace, so its spelling is the same in every module and can serve as its
// identity. Local below is the counterpart without that property.
struct Component {};
template <class T> struct Wrapped {};
} // namespace Quorvel::Testing

namespace {

using namespace Quorvel::Ecs;

struct Local {};

TEST(TypeIds, NamesAreTheQualifiedSpellings) {
    EXPECT_EQ(typeName<int>(), "int");
    EXPECT_EQ(typeName<Quorvel::Testing::Component>(), "Quorvel::Testing::Component");
    EXPECT_EQ(typeName<Quorvel::Testing::Wrapped<int>>(), "Quorvel::Testing::Wrapped<int>");
    // How an unnamed namespace is spelled differs between compilers, so only the type's own part
    // of the name is checked.
    EXPECT_NE(typeName<Local>().find("Local"), std::string_view::npos);
}

TEST(TypeIds, DistinctTypesHaveDistinctNamesAndIds) {
    const std::vector<std::string_view> names{typeName<int>(),
                                              typeName<unsigned>(),
                                              typeName<Local>(),
                                              typeName<Quorvel::Testing::Component>(),
                                              typeName<Quorvel::Testing::Wrapped<Local>>(),
                                              typeName<std::string>()};
    const std::vector<std::uint32_t> ids{typeIndex<int>(),
                                         typeIndex<unsigned>(),
                                         typeIndex<Local>(),
                                         typeIndex<Quorvel::Testing::Component>(),
                                         typeIndex<Quorvel::Testing::Wrapped<Local>>(),
                                         typeIndex<std::string>()};

    for (std::string_view name : names) {
        EXPECT_FALSE(name.empty());
    }
    // A set drops repeats, so its size equals the vector's only if no two entries match. Names and
    // ids are checked separately, since either could collide alone.
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()).size(), ids.size());
}

TEST(TypeIds, IgnoreConstAndReferences) {
    EXPECT_EQ(typeIndex<const Local>(), typeIndex<Local>());
    EXPECT_EQ(typeIndex<Local&>(), typeIndex<Local>());
    EXPECT_EQ(typeIndex<const Local&>(), typeIndex<Local>());
}

TEST(TypeIds, TheTableGivesOneIdPerNameForNamedTypes) {
    // What a second module gets when it interns a type that this one already has.
    EXPECT_EQ(detail::internType(typeName<Quorvel::Testing::Component>(), nullptr),
              typeIndex<Quorvel::Testing::Component>());
    // The first call to run adds the name to the table and the other has to find it again,
    // whichever the compiler evaluates first.
    EXPECT_EQ(detail::internType("Quorvel::Testing::Elsewhere", nullptr),
              detail::internType("Quorvel::Testing::Elsewhere", nullptr));
}

TEST(TypeIds, TypesWithoutLinkageNamesAreKeptApart) {
    // Two objects have two addresses, and it is the address that separates equal names here. The
    // characters' values play no part.
    static const char first = 0, second = 0;
    EXPECT_NE(detail::internType("{anonymous}::Same", &first), detail::internType("{anonymous}::Same", &second));
    EXPECT_FALSE(detail::hasLinkageName(typeName<Local>()));
    EXPECT_TRUE(detail::hasLinkageName(typeName<Quorvel::Testing::Component>()));
    // A closure type has no name that another module could repeat, so it counts as a type without
    // a linkage name, just as Local does.
    auto lambda = [] {};
    EXPECT_FALSE(detail::hasLinkageName(typeName<decltype(lambda)>()));
}

} // namespace
