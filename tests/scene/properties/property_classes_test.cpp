/*
 * Tests the property classes on their own, without an entity, block or graph. Properties come from
 * `Properties::make` or are built directly, then checked for their starting state, for raw access
 * through `data()`, for writes to single components and for copying between types. The copy test
 * rests on two helpers: one gives the source a recognisable value, the other turns any property
 * into text, so that source and destination can be compared even when their classes differ.
 */
#include "scene/properties/property.h"

#include "scene/text_forms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Quorvel::Math::Matrix4;
using Quorvel::Math::Rad;
using Quorvel::Math::Vector3;
namespace Properties = Quorvel::Properties;

// Turns a class mismatch into an exception, which fails the test with a message instead of
// dereferencing null. Ownership stays with the `unique_ptr`, so the reference must not outlive it.
template <class P> P& as(const std::unique_ptr<QvProperty>& property) {
    P* typed = Properties::cast<P>(property.get());
    if (typed == nullptr)
        throw std::logic_error("the property is not of the expected class");
    return *typed;
}

// What a new property of one type must look like. `exposesData` is true for the types whose value
// consists of doubles; for the others, Color with its floats among them, `data()` has to be null.
struct NewPropertyCase {
    QvPropertyType type;
    bool exposesData;
    std::function<bool(const std::unique_ptr<QvProperty>&)> holdsInitialValue;
};

// A type added to the enumeration needs a row here with its starting value. The Message row
// accepts anything, as that type has no value to compare.
TEST(PropertyClasses, EveryValueTypeStartsAsANewDynamicPropertyDoes) {
    const std::vector<NewPropertyCase> cases = {
        {QvPropertyType::kBoolean, false, [](auto& p) { return !as<QvBooleanProperty>(p).value; }},
        {QvPropertyType::kInteger, false, [](auto& p) { return as<QvIntegerProperty>(p).value == 0; }},
        {QvPropertyType::kScalar, true, [](auto& p) { return as<QvScalarProperty>(p).value == 0.0; }},
        {QvPropertyType::kScalar3, true, [](auto& p) { return as<QvScalar3Property>(p).value == Vector3<double>{}; }},
        {QvPropertyType::kEnum, false,
         [](auto& p) { return as<QvEnumProperty>(p).value == 0 && as<QvEnumProperty>(p).fieldNames.empty(); }},
        {QvPropertyType::kColor, false,
         [](auto& p) {
             // A new color is opaque black: the channels start at 0, but alpha starts at 1.
             return as<QvColorProperty>(p).value == QvColor{0.0f, 0.0f, 0.0f, 1.0f};
         }},
        {QvPropertyType::kString, false, [](auto& p) { return as<QvStringProperty>(p).value.empty(); }},
        {QvPropertyType::kLinear, true, [](auto& p) { return as<QvLinearProperty>(p).value == 0.0; }},
        {QvPropertyType::kLinear3, true, [](auto& p) { return as<QvLinear3Property>(p).value == Vector3<double>{}; }},
        {QvPropertyType::kAngular, true, [](auto& p) { return as<QvAngularProperty>(p).value == 0.0; }},
        {QvPropertyType::kAngular3, true,
         [](auto& p) {
             return as<QvAngular3Property>(p).value == QvEulerRotation{0.0, 0.0, 0.0};
         }},
        {QvPropertyType::kMatrix4, true, [](auto& p) { return as<QvMatrix4Property>(p).value == Matrix4<double>{}; }},
        {QvPropertyType::kMesh, false, [](auto& p) { return as<QvMeshProperty>(p).value.vertices.empty(); }},
        {QvPropertyType::kTime, true, [](auto& p) { return as<QvTimeProperty>(p).value == 0.0; }},
        {QvPropertyType::kMessage, false, [](auto&) { return true; }},
        {QvPropertyType::kEntity, false, [](auto& p) { return as<QvEntityProperty>(p).value == QvNull; }},
        {QvPropertyType::kReference, false, [](auto& p) { return as<QvReferenceProperty>(p).value == nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Quorvel::toString(c.type));
        const auto property = Properties::make("p", c.type);
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->getType(), c.type);
        EXPECT_EQ(property->typeName, Quorvel::toString(c.type));
        EXPECT_EQ(property->getName(), "p");
        // `make` does not set the dynamic flag. A property gets it, along with its entity and
        // graph node, when a block adds it as dynamic; until then the entity is null and the node
        // id 0.
        EXPECT_EQ(property->flags, kPropertyReadable | kPropertyWritable);
        EXPECT_EQ(property->getEntity(), QvNull);
        EXPECT_EQ(property->nodeId, 0u);
        EXPECT_TRUE(property->affects.empty());
        EXPECT_EQ(property->data() != nullptr, c.exposesData);
        EXPECT_TRUE(c.holdsInitialValue(property));
    }
    // For a type without a property class the result is null, not an exception, so callers have to
    // check it.
    for (const auto type :
         {QvPropertyType::kField, QvPropertyType::kAuto, QvPropertyType::kInvalid, static_cast<QvPropertyType>(20)})
        EXPECT_EQ(Properties::make("p", type), nullptr) << static_cast<int>(type);
}

// `data()` must point at the live value and not at a copy. The pointer is untyped, so the reader
// has to know from the property's type how many doubles lie behind it.
TEST(PropertyClasses, DataIsTheStorageThatSetValueWrites) {
    QvScalarProperty scalar("s");
    scalar.setValue(2.5);
    EXPECT_EQ(*static_cast<double*>(scalar.data()), 2.5);

    QvAngularProperty angle("a");
    angle.setValue(Rad<double>{0.75});
    // An angle can be read as a plain double, which relies on `Rad<double>` holding just that
    // number.
    EXPECT_EQ(*static_cast<double*>(angle.data()), 0.75);

    QvLinear3Property lengths("l3");
    lengths.setValue(Vector3<double>{1.0, 2.0, 3.0});
    EXPECT_EQ(static_cast<double*>(lengths.data())[2], 3.0);

    QvMatrix4Property matrix("m");
    Matrix4<double> moved;
    moved[3][1] = 9.0;
    matrix.setValue(moved);
    // The sixteen doubles lie in one run, four for each first index, so element [3][1] is at 3 * 4
    // + 1 = 13.
    EXPECT_EQ(static_cast<double*>(matrix.data())[13], 9.0);
}

// Two names may share a number. Name to number keeps both entries, while number to name keeps the
// one added last, so the two maps can differ in size and "a" does not survive a round trip through
// its number.
TEST(PropertyClasses, ValuesCanBeNamedAgain) {
    QvEnumProperty mode("mode");
    mode.addField("a", 1);
    mode.addField("b", 1);
    EXPECT_EQ(mode.fieldNames.at(1), "b");
    EXPECT_EQ(mode.fieldValues.at("a"), 1);
    EXPECT_EQ(mode.fieldValues.at("b"), 1);
    EXPECT_EQ(mode.fieldNames.size(), 1u);
}

// A write by index changes one component and returns true; an index past the end returns false and
// leaves the value as it was. Indices run from 0 to 2 for the three-part values and from 0 to 15
// for a matrix.
TEST(PropertyClasses, ComponentWritesStayWithinTheValue) {
    QvLinear3Property lengths("l3");
    EXPECT_TRUE(lengths.setValue(2.5, 1));
    EXPECT_EQ(lengths.value, (Vector3<double>{0.0, 2.5, 0.0}));
    EXPECT_FALSE(lengths.setValue(7.0, 3));
    EXPECT_EQ(lengths.value, (Vector3<double>{0.0, 2.5, 0.0}));

    QvAngular3Property rotation("r");
    // The order is set beforehand to show that writing an angle does not reset it.
    rotation.value.order = 4;
    EXPECT_TRUE(rotation.setValue(0.5, 2));
    EXPECT_EQ(rotation.value.z(), 0.5);
    EXPECT_EQ(rotation.value.order, 4);

    QvMatrix4Property matrix("m");
    // Index 12 is 3 * 4 + 0, which is element [3][0], the same layout that `data()` exposes.
    EXPECT_TRUE(matrix.setValue(7.0, 12));
    EXPECT_EQ(matrix.value[3][0], 7.0);
    EXPECT_FALSE(matrix.setValue(1.0, 16));
    // Comparing the whole matrix also shows that the other fifteen elements kept their starting
    // values.
    Matrix4<double> expected;
    expected[3][0] = 7.0;
    EXPECT_EQ(matrix.value, expected);
}

// `copies` is both the result expected from `copyValue` and the choice of what the destination is
// compared with afterwards.
struct CopyCase {
    QvPropertyType from;
    QvPropertyType to;
    bool copies;
};

// A value per type that differs from the type's starting value.
void giveSentinel(QvProperty& property) {
    // A type that falls through to the default keeps its starting value, so a copy that did
    // nothing would look like a success. A new type with a value needs a case here and in
    // `fingerprint`.
    switch (property.getType()) {
    case QvPropertyType::kBoolean:
        static_cast<QvBooleanProperty&>(property).setValue(true);
        break;
    case QvPropertyType::kInteger:
        static_cast<QvIntegerProperty&>(property).setValue(7);
        break;
    case QvPropertyType::kEntity:
        static_cast<QvEntityProperty&>(property).setValue(QvEntity{7});
        break;
    // These classes differ, but each stores one double, so a single write through `data()` serves
    // all four.
    case QvPropertyType::kScalar:
    case QvPropertyType::kLinear:
    case QvPropertyType::kTime:
    case QvPropertyType::kAngular:
        *static_cast<double*>(property.data()) = 2.5;
        break;
    case QvPropertyType::kScalar3:
    case QvPropertyType::kLinear3:
    case QvPropertyType::kAngular3:
        // Sets the middle component and leaves its neighbours at zero, so a copy that shifted or
        // dropped components would be noticed.
        static_cast<double*>(property.data())[1] = 2.5;
        break;
    case QvPropertyType::kMatrix4:
        static_cast<QvMatrix4Property&>(property).setValue(2.5, 12);
        break;
    case QvPropertyType::kString:
        static_cast<QvStringProperty&>(property).setValue("copied");
        break;
    case QvPropertyType::kMesh:
        // Three indices are enough, because `fingerprint` looks only at how many there are.
        static_cast<QvMeshProperty&>(property).value.indices = {1, 2, 3};
        break;
    case QvPropertyType::kColor:
        static_cast<QvColorProperty&>(property).setValue(QvColor{0.25f, 0.5f, 0.75f, 1.0f});
        break;
    case QvPropertyType::kEnum:
        static_cast<QvEnumProperty&>(property).setValue(3);
        break;
    case QvPropertyType::kReference:
        // Any non-null address would do; the property's own is at hand and is never followed.
        static_cast<QvReferenceProperty&>(property).setValue(&property);
        break;
    default:
        break;
    }
}

// The value in a form that does not depend on the class, so that one double reads the same in a Scalar and a Time.
std::string fingerprint(QvProperty& property) {
    // Reads as many doubles as it is told to, so the count must fit the type, and `data()` must
    // not be null. A Scalar of 2.5 gives "2.500000,".
    const auto numbers = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += std::to_string(static_cast<const double*>(property.data())[i]) + ",";
        return text;
    };
    switch (property.getType()) {
    case QvPropertyType::kBoolean:
        return "bool " + std::to_string(static_cast<const QvBooleanProperty&>(property).value);
    case QvPropertyType::kInteger:
        return "int " + std::to_string(static_cast<const QvIntegerProperty&>(property).value);
    // Shares the "int" prefix with Integer, so an entity and an integer holding 7 both read "int
    // 7" and can be compared after a copy.
    case QvPropertyType::kEntity:
        return "int " + std::to_string(static_cast<std::int32_t>(static_cast<const QvEntityProperty&>(property).value));
    case QvPropertyType::kScalar:
    case QvPropertyType::kLinear:
    case QvPropertyType::kTime:
    case QvPropertyType::kAngular:
        return "double " + numbers(1);
    case QvPropertyType::kScalar3:
    case QvPropertyType::kLinear3:
        return "triple " + numbers(3);
    // The separate prefix and the trailing order keep a rotation from ever reading the same as a
    // plain triple.
    case QvPropertyType::kAngular3:
        return "euler " + numbers(3) + std::to_string(static_cast<const QvAngular3Property&>(property).value.order);
    case QvPropertyType::kMatrix4:
        return "matrix " + numbers(16);
    case QvPropertyType::kString:
        return "string " + static_cast<const QvStringProperty&>(property).value;
    case QvPropertyType::kMesh:
        return "mesh " + std::to_string(static_cast<const QvMeshProperty&>(property).value.indices.size());
    // Only the red channel is read; it is 0.25 in the sentinel and 0 in a new color, enough to
    // tell the two apart.
    case QvPropertyType::kColor:
        return "color " + std::to_string(static_cast<const QvColorProperty&>(property).value.r);
    case QvPropertyType::kEnum:
        return "enum " + std::to_string(static_cast<const QvEnumProperty&>(property).value);
    case QvPropertyType::kReference:
        return static_cast<const QvReferenceProperty&>(property).value != nullptr ? "pointer" : "null";
    default:
        return "no value";
    }
}

// Copying needs the same kind of content, not merely a similar size. Rotation and Scalar3 refuse
// each other although both have three doubles, Boolean and Enum do not copy to Integer, and
// Message refuses even itself because it has nothing to copy.
TEST(PropertyClasses, ValuesCopyOnlyBetweenTypesThatHoldTheSameNumbers) {
    using T = QvPropertyType;
    const std::vector<CopyCase> cases = {
        {T::kScalar, T::kTime, true},       {T::kTime, T::kAngular, true},      {T::kAngular, T::kLinear, true},
        {T::kLinear, T::kScalar, true},     {T::kInteger, T::kEntity, true},    {T::kEntity, T::kInteger, true},
        {T::kScalar3, T::kLinear3, true},   {T::kLinear3, T::kScalar3, true},   {T::kMatrix4, T::kMatrix4, true},
        {T::kMesh, T::kMesh, true},         {T::kString, T::kString, true},     {T::kColor, T::kColor, true},
        {T::kEnum, T::kEnum, true},         {T::kAngular3, T::kAngular3, true}, {T::kReference, T::kReference, true},
        {T::kBoolean, T::kBoolean, true},   {T::kMatrix4, T::kBoolean, false},  {T::kScalar3, T::kAngular3, false},
        {T::kAngular3, T::kScalar3, false}, {T::kScalar, T::kInteger, false},   {T::kInteger, T::kScalar, false},
        {T::kBoolean, T::kInteger, false},  {T::kEnum, T::kInteger, false},     {T::kMessage, T::kMessage, false},
        {T::kString, T::kMesh, false},      {T::kColor, T::kScalar3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Quorvel::toString(c.from) + " -> " + Quorvel::toString(c.to));
        const auto source = Properties::make("source", c.from);
        const auto destination = Properties::make("destination", c.to);
        // A second new property of the destination's type shows what the destination should still
        // look like after a refused copy.
        const auto untouched = Properties::make("untouched", c.to);
        giveSentinel(*source);
        EXPECT_EQ(Properties::copyValue(*source, *destination), c.copies);
        // From Scalar to Time both sides read "double 2.500000,". From Scalar to Integer the copy
        // is refused, and the destination has to read "int 0" like the untouched one.
        EXPECT_EQ(fingerprint(*destination), fingerprint(c.copies ? *source : *untouched));
    }
}

} // namespace
