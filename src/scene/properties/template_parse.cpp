/*
 * Turns the JSON text of a template into properties on an entity. parseTemplate parses the text,
 * buildAll checks and builds every declared property with the help of Definition and build, and
 * only then does the entity get its block and the properties move into it. A malformed definition
 * therefore throws before the entity is touched, while text that does not parse or has no
 * properties gives kFailure and a warning. Types that cannot be built are skipped. The string
 * views used along the way point into the parsed document, which must outlive them.
 */
#include "scene/properties/template_parse.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/properties/property_block.h"
#include "scene/text_forms.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Quorvel::Properties {
namespace {

using Json = rapidjson::Value;

// Passes the length along, so a string with an embedded null character keeps its full text. The
// view borrows from the JSON value.
std::string_view textOf(const Json& value) {
    return {value.GetString(), value.GetStringLength()};
}

// The table is filled from toString, so a template's type words are exactly the ones toString
// gives, upper and lower case included. It is built on first use and never freed, which keeps it
// usable while other statics are being destroyed.
std::optional<QvPropertyType> typeOfWord(std::string_view word) {
    static const auto* const kWords = [] {
        auto* words = new std::unordered_map<std::string, QvPropertyType, QvStringHash, std::equal_to<>>;
        for (std::uint16_t value = 0; value <= static_cast<std::uint16_t>(QvPropertyType::kInvalid); ++value) {
            const auto type = static_cast<QvPropertyType>(value);
            words->emplace(toString(type), type);
        }
        return words;
    }();
    // The hash and std::equal_to<> accept a string_view directly, so the lookup builds no
    // temporary string.
    const auto found = kWords->find(word);
    return found != kWords->end() ? std::optional(found->second) : std::nullopt;
}

// These words are passed over without the warning that other unbuildable types get.
bool skippedSilently(std::string_view word) {
    return word == "References" || word == "Compound" || word == "Entities";
}

constexpr std::array<std::pair<const char*, QvPropertyFlag>, 6> kFlagKeys{{
    {"animatable", kPropertyAnimatable},
    {"promoted", kPropertyPromoted},
    {"writable", kPropertyWritable},
    {"readable", kPropertyReadable},
    {"array", kPropertyArray},
    {"developer", kPropertyDeveloper},
}};

// One property's definition object, read with the template's rules; every shape error names the template and the
// property.
class Definition {
public:
    // Keeps views and a reference, not copies, so the names and the JSON value must outlive the
    // object.
    Definition(std::string_view templateName, std::string_view name, const Json& value)
        : template_(templateName), name_(name), value_(value) {}

    // Being noreturn, it lets the readers below use a value straight after its check without an
    // else branch.
    [[noreturn]] void malformed(std::string_view problem) const {
        throw std::runtime_error(fmt::format("{}: property '{}' {}", template_, name_, problem));
    }

    // FindMember requires an object, so buildAll tests the value with IsObject before the first
    // call that ends up here.
    const Json* member(const char* key) const {
        const auto found = value_.FindMember(key);
        return found != value_.MemberEnd() ? &found->value : nullptr;
    }

    // An absent or null default reads as 0. Any JSON number is accepted, so 3 gives 3.0.
    double number() const {
        const Json* value = member("default");
        if (value == nullptr || value->IsNull())
            return 0.0;
        if (!value->IsNumber())
            malformed("needs a number as \"default\"");
        return value->GetDouble();
    }

    // IsInt is stricter than a whole-number test: 2.0 is stored as a double and 3000000000 does
    // not fit 32 bits, so both are malformed.
    std::int32_t integer() const {
        const Json* value = member("default");
        if (value == nullptr || value->IsNull())
            return 0;
        if (!value->IsInt())
            malformed("needs a 32-bit integer as \"default\"");
        return value->GetInt();
    }

    // Unlike the single numbers there is no fallback: an absent or null default is malformed. The
    // size is tested before the elements are indexed.
    Quorvel::Math::Vector3<double> triple() const {
        const Json* value = member("default");
        if (value == nullptr || !value->IsArray() || value->Size() != 3 || !(*value)[0].IsNumber() ||
            !(*value)[1].IsNumber() || !(*value)[2].IsNumber())
            malformed("needs an array of three numbers as \"default\"");
        return {(*value)[0].GetDouble(), (*value)[1].GetDouble(), (*value)[2].GetDouble()};
    }

    // The elements of the array under the key, none when the key is absent; anything but an array is malformed.
    Json::ConstArray elements(const char* key, std::string_view problem) const {
        // The returned array view needs a value that outlives the call, so an absent key is served
        // by one static empty array. A key that is present but null is malformed.
        static const Json kEmpty(rapidjson::kArrayType);
        const Json* value = member(key);
        if (value != nullptr && !value->IsArray())
            malformed(problem);
        return (value != nullptr ? *value : kEmpty).GetArray();
    }

    // Each item is a pair of value and label, such as [0, "Off"], and items are added in the order
    // they are listed.
    void addItems(QvEnumProperty& property) const {
        for (const Json& item : elements("items", "needs an array as \"items\"")) {
            if (!item.IsArray() || item.Size() != 2 || !item[0].IsInt() || !item[1].IsString())
                malformed("has an item that is not [integer, string]");
            property.addField(std::string(textOf(item[1])), static_cast<std::int16_t>(item[0].GetInt()));
        }
    }

    void addAffects(QvProperty& property) const {
        constexpr std::string_view kProblem = "needs an array of strings as \"affects\"";
        for (const Json& name : elements("affects", kProblem)) {
            if (!name.IsString())
                malformed(kProblem);
            // The name is stored without being looked up, so a property may name one that is
            // declared after it.
            property.affects.insert(std::string(textOf(name)));
        }
    }

    // "min" and "max": a number for every component or an array of one number per component; the numeric types
    // only. Anything else there is malformed.
    void readLimits(QvProperty& property) const {
        const std::size_t count = componentCount(property.getType());
        const Json* lower = member("min");
        const Json* upper = member("max");
        // For a type without numeric components both keys are ignored whatever they hold. Leaving
        // limits null also lets clampToLimits return at once.
        if (count == 0 || (lower == nullptr && upper == nullptr))
            return;
        // Starts with infinite bounds, so a template with only "min": 0 gives limits of 0 to
        // infinity.
        auto limits = std::make_unique<QvPropertyLimits>();
        readBound(lower, "min", count, limits->minimum);
        readBound(upper, "max", count, limits->maximum);
        property.limits = std::move(limits);
    }

    // An absent key leaves the bit as it was, true sets it, and anything else clears it, even 1 or
    // a string. Starting from 0x009, "writable": false gives 0x001, and "animatable": true then
    // gives 0x003.
    void applyFlags(QvProperty& property) const {
        for (const auto& [key, flag] : kFlagKeys) {
            const Json* value = member(key);
            if (value == nullptr)
                continue;
            if (value->IsTrue())
                property.flags |= flag;
            else
                property.flags &= static_cast<std::uint16_t>(~flag);
        }
    }

private:
    // The counts must agree with those clampToLimits uses for the same types, since they decide
    // how many bounds a template has to give and how many are later read.
    static std::size_t componentCount(QvPropertyType type) {
        switch (type) {
        case QvPropertyType::kInteger:
        case QvPropertyType::kScalar:
        case QvPropertyType::kLinear:
        case QvPropertyType::kAngular:
        case QvPropertyType::kTime:
            return 1;
        case QvPropertyType::kScalar3:
        case QvPropertyType::kLinear3:
        case QvPropertyType::kAngular3:
            return 3;
        case QvPropertyType::kColor:
            return 4;
        default:
            return 0;
        }
    }

    // A null bound counts as absent and leaves the infinities in out.
    void readBound(const Json* bound, const char* key, std::size_t count, std::array<double, 4>& out) const {
        if (bound == nullptr || bound->IsNull())
            return;
        const std::string problem = fmt::format("needs a number or an array of {} numbers as \"{}\"", count, key);
        if (bound->IsNumber()) {
            // Fills all four slots, including those beyond count, which clampWith does not read.
            // On a colour, "max": 1 limits alpha as well.
            out.fill(bound->GetDouble());
            return;
        }
        // The length must match exactly: a colour takes four bounds although its default has three
        // numbers, and a single number in array form needs one element.
        if (!bound->IsArray() || bound->Size() != count)
            malformed(problem);
        for (rapidjson::SizeType i = 0; i < count; ++i) {
            if (!(*bound)[i].IsNumber())
                malformed(problem);
            out[i] = (*bound)[i].GetDouble();
        }
    }

    std::string_view template_;
    std::string_view name_;
    const Json& value_;
};

// Gives null for a type that a template cannot declare, which buildAll turns into a warning; a
// default of the wrong shape throws through the definition instead.
std::unique_ptr<QvProperty> build(const Definition& definition, std::string name, QvPropertyType type) {
    switch (type) {
    case QvPropertyType::kBoolean: {
        // No shape check here: an absent default, null, 1 or "true" all give false, and only a
        // JSON true gives true.
        const Json* value = definition.member("default");
        return std::make_unique<QvBooleanProperty>(std::move(name), value != nullptr && value->IsTrue());
    }
    case QvPropertyType::kInteger:
        return std::make_unique<QvIntegerProperty>(std::move(name), definition.integer());
    case QvPropertyType::kScalar:
        return std::make_unique<QvScalarProperty>(std::move(name), definition.number());
    case QvPropertyType::kLinear:
        return std::make_unique<QvLinearProperty>(std::move(name), definition.number());
    case QvPropertyType::kAngular:
        // The number is taken as radians, without conversion.
        return std::make_unique<QvAngularProperty>(std::move(name), Quorvel::Math::Rad<double>{definition.number()});
    case QvPropertyType::kTime:
        return std::make_unique<QvTimeProperty>(std::move(name), definition.number());
    case QvPropertyType::kScalar3:
        return std::make_unique<QvScalar3Property>(std::move(name), definition.triple());
    case QvPropertyType::kLinear3:
        return std::make_unique<QvLinear3Property>(std::move(name), definition.triple());
    case QvPropertyType::kAngular3:
        return std::make_unique<QvAngular3Property>(std::move(name), QvEulerRotation(definition.triple()));
    case QvPropertyType::kColor: {
        // The default has three numbers and alpha is fixed at 1, so an array of four is malformed.
        const auto rgb = definition.triple();
        return std::make_unique<QvColorProperty>(
            std::move(name),
            QvColor{static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]), 1.0f});
    }
    case QvPropertyType::kEnum: {
        auto property =
            std::make_unique<QvEnumProperty>(std::move(name), static_cast<std::int16_t>(definition.integer()));
        definition.addItems(*property);
        return property;
    }
    case QvPropertyType::kMatrix4:
    case QvPropertyType::kEntity:
    case QvPropertyType::kString:
    case QvPropertyType::kMesh:
    case QvPropertyType::kMessage:
    case QvPropertyType::kReference:
        // The definition is not consulted for these types, so a "default" in the template has no
        // effect on them.
        return make(std::move(name), type);
    case QvPropertyType::kField:
    // The switch has no default label, so a compiler can warn when a new enumerator is not handled
    // here.
    case QvPropertyType::kAuto:
    case QvPropertyType::kInvalid:
        break;
    }
    return nullptr;
}

// Every declared property, checked and built, before anything is added to the entity.
std::vector<std::unique_ptr<QvProperty>> buildAll(const Json& properties, std::string_view templateName) {
    if (!properties.IsObject())
        throw std::runtime_error(fmt::format("{}: \"properties\" is not an object", templateName));
    std::vector<std::unique_ptr<QvProperty>> built;
    // Holds views of the member names, which stay valid because the document outlives this
    // function.
    std::unordered_set<std::string_view> names;
    for (const auto& member : properties.GetObject()) {
        const std::string_view name = textOf(member.name);
        // Comes before every check, so a member with such a name may hold a value of any shape.
        if (name.starts_with("__"))
            continue;
        const Definition definition(templateName, name, member.value);
        if (!member.value.IsObject())
            definition.malformed("is not an object");
        const Json* typeWord = definition.member("type");
        if (typeWord == nullptr || !typeWord->IsString())
            definition.malformed("has no string \"type\"");
        const std::string_view word = textOf(*typeWord);
        // By now the definition has been found to be an object with a string type, so even the
        // silently skipped words need that much.
        if (skippedSilently(word))
            continue;
        const std::optional<QvPropertyType> type = typeOfWord(word);
        // An unknown word and a known type that build refuses both end as null and share the
        // warning below.
        std::unique_ptr<QvProperty> property =
            type ? build(definition, std::string(name), *type) : std::unique_ptr<QvProperty>{};
        if (property == nullptr) {
            _QvWarning() << "'" << name << "' of type '" << word << "' skipped\n";
            continue;
        }
        // RapidJSON keeps repeated members of an object, so a name written twice does reach this
        // point. Skipped properties are not recorded, so a later buildable one may reuse their
        // name.
        if (!names.insert(name).second)
            throw std::runtime_error("Static property already exists");
        definition.addAffects(*property);
        definition.readLimits(*property);
        definition.applyFlags(*property);
        built.push_back(std::move(property));
    }
    return built;
}

} // namespace

QvStatus parseTemplate(std::string_view text, std::string_view name, QvEntity entity) {
    rapidjson::Document document;
    // Iterative parsing keeps deeply nested text from exhausting the call stack, and encoding
    // validation makes invalid UTF-8 a parse error. The size is passed because a string_view need
    // not end in a null character.
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
    // The order matters, since HasMember may only be asked of an object. All three failures share
    // one warning, which carries the whole text.
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("properties")) {
        _QvWarning() << text << " doesn't contain a 'properties' key\n";
        return kFailure;
    }
    // Runs before the block is created, so an exception from a bad definition leaves the entity
    // without a half-filled block.
    std::vector<std::unique_ptr<QvProperty>> properties = buildAll(document["properties"], name);
    QvPropertyBlock& block = QvRegistry.emplace<QvPropertyBlock>(entity, entity);
    for (std::unique_ptr<QvProperty>& property : properties) {
        // Set before the move, so the block receives a property that already knows its entity;
        // afterwards the local pointer is empty.
        property->entity = entity;
        block.addProperty(std::move(property));
    }
    return kSuccess;
}

} // namespace Quorvel::Properties
