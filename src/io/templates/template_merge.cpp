/*
 * Builds one archetype template from several JSON files and returns it as compact text. Properties
 * are laid down in layers: the base template, then each "allOf" reference in array order, then the
 * template's own, with later layers winning. Everything is copied into the base document with its
 * allocator, so the other parsed files may be destroyed as soon as they are merged. Unusable input
 * throws std::runtime_error, while lesser problems go to the warnings stream and the merge
 * continues.
 */
#include "io/templates/template_merge.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace Quorvel::Resources {
namespace {

using rapidjson::Document;
using rapidjson::SizeType;
using rapidjson::Value;
using Allocator = Document::AllocatorType;

constexpr const char* kBaseTemplate = "qvArchetype.json";

// The iterative parser keeps deep input off the call stack; deep copies and the writer still recurse once per level,
// so documents deeper than this are refused before either runs. Templates nest five levels.
constexpr std::size_t kMaxDepth = 64;

// Encoding validation makes the parser refuse malformed UTF-8 inside strings instead of passing it
// on to the merged text.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

std::string text(const Value& string) {
    return {string.GetString(), string.GetStringLength()};
}

std::string fetch(const TemplateSource& source, const std::string& file) {
    std::optional<std::string> content = source(file);
    if (!content)
        throw std::runtime_error("Embedded resource not found: " + file);
    return std::move(*content);
}

[[noreturn]] void throwParseError(const std::string& file, std::size_t offset, rapidjson::ParseErrorCode code) {
    throw std::runtime_error(file + ": Parse Error at offset " + std::to_string(offset) + ". " +
                             rapidjson::GetParseError_En(code));
}

// Only called on text that parsed, so every bracket outside a string is structure.
std::size_t firstTooDeep(std::string_view content) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (inString) {
            // A backslash covers exactly one character, so an escaped quote does not end the
            // string, while after an escaped backslash the next quote does.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Sixty-four open levels pass; the sixty-fifth bracket returns its offset.
            if (++depth > kMaxDepth)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

void parse(Document& document, const std::string& file, const std::string& content) {
    document.Parse<kParseFlags>(content.data(), content.size());
    if (document.HasParseError())
        throwParseError(file, document.GetErrorOffset(), document.GetParseError());
    // RapidJSON takes a NUL byte for the end of its input, which would let anything after one through unread.
    if (const std::size_t nul = content.find('\0'); nul != std::string::npos)
        throwParseError(file, nul, rapidjson::kParseErrorDocumentRootNotSingular);
    // Kept last because the scan relies on text that has already parsed, with balanced brackets
    // and closed strings.
    if (const std::size_t deep = firstTooDeep(content); deep != std::string_view::npos)
        throw std::runtime_error(file + ": nesting deeper than " + std::to_string(kMaxDepth) + " levels at offset " +
                                 std::to_string(deep));
}

// Lookups go through const values: RapidJSON's mutable member iterators compare ambiguously under C++20.
const Value* findMember(const Value& object, const char* name) {
    auto member = object.FindMember(name);
    return member != object.MemberEnd() ? &member->value : nullptr;
}

Value* findMember(Value& object, const char* name) {
    return const_cast<Value*>(findMember(std::as_const(object), name));
}

void setMember(Value& object, const char* name, Value value, Allocator& allocator) {
    if (Value* member = findMember(object, name))
        *member = std::move(value);
    else
        object.AddMember(Value(name, allocator), std::move(value), allocator);
}

// Gives null for three cases alike: object is not an object, the member is missing, or it holds
// another type.
const Value* findObject(const Value& object, const char* name) {
    const Value* member = object.IsObject() ? findMember(object, name) : nullptr;
    return member && member->IsObject() ? member : nullptr;
}

// Names are looked up through a hash map so that a merge costs linear time in the members of both objects.
void mergeMembers(Value& target, const Value& source, Allocator& allocator, bool keyByKey) {
    // Holds positions rather than pointers, because AddMember can move the member array as it
    // grows. If the target repeats a name, the first one is kept.
    std::unordered_map<std::string, SizeType> positions;
    for (SizeType i = 0; i < target.MemberCount(); ++i)
        positions.try_emplace(text(target.MemberBegin()[i].name), i);
    for (auto member = source.MemberBegin(); member != source.MemberEnd(); ++member) {
        // The count before the addition is the index the new member will get, so a name repeated
        // within source finds the member just added.
        auto [position, added] = positions.try_emplace(text(member->name), target.MemberCount());
        if (added) {
            target.AddMember(Value(member->name, allocator), Value(member->value, allocator), allocator);
            continue;
        }
        Value& existing = target.MemberBegin()[position->second].value;
        // Merging key by key goes one level down and then stops. A target "radius" of
        // {"min":0,"max":5} met by {"max":9} becomes {"min":0,"max":9}, but an object inside
        // "radius" is replaced whole.
        if (keyByKey && existing.IsObject() && member->value.IsObject())
            mergeMembers(existing, member->value, allocator, false);
        else
            existing.CopyFrom(member->value, allocator);
    }
}

Document baseTemplate(const TemplateSource& source, std::ostream& warnings) {
    Document base;
    parse(base, kBaseTemplate, fetch(source, kBaseTemplate));
    if (!base.IsObject())
        base.SetObject();
    // Ensures that "properties" is an object on return; mergeArchetypeTemplate dereferences that
    // member without a test.
    if (!findObject(base, "properties")) {
        warnings << kBaseTemplate << " doesn't contain a 'properties' key\n";
        setMember(base, "properties", Value(rapidjson::kObjectType), base.GetAllocator());
    }
    return base;
}

void mergeReference(Value& properties, const Value& entry, const std::string& name, const TemplateSource& source,
                    Allocator& allocator, std::ostream& warnings) {
    if (!entry.IsObject())
        return;
    const Value* ref = findMember(entry, "$ref");
    if (!ref || !ref->IsString())
        return;
    std::string file = text(*ref);
    // Drops one leading slash, so "/part.json" is fetched as "part.json".
    if (!file.empty() && file.front() == '/')
        file.erase(0, 1);
    // The base is already the bottom layer. Merging it again here would put its values back over
    // those of earlier references.
    if (file == kBaseTemplate)
        return;
    Document referenced;
    parse(referenced, file, fetch(source, file));
    // Only "properties" is read from a referenced file. Its own "allOf" is not followed, so
    // references cannot run in a circle.
    const Value* own = findObject(referenced, "properties");
    if (!own) {
        warnings << "Could not read '" << file << "' of '" << name << "'\n";
        return;
    }
    mergeMembers(properties, *own, allocator, true);
}

// Reports clashes and changes nothing in the merged properties.
void warnSharedShortNames(const Value& properties, const std::string& name, std::ostream& warnings) {
    std::unordered_map<std::string, std::string> owners;
    auto claim = [&](const Value& shortName, const std::string& property) {
        if (!shortName.IsString())
            return;
        // The first property to claim a short name stays its owner. One that lists the same name
        // under both "shortName" and "shortNames" is not reported.
        auto [owner, added] = owners.try_emplace(text(shortName), property);
        if (!added && owner->second != property)
            warnings << "Short name '" << owner->first << "' of '" << property << "' is also used by '" << owner->second
                     << "' in '" << name << "'\n";
    };
    for (auto member = properties.MemberBegin(); member != properties.MemberEnd(); ++member) {
        if (!member->value.IsObject())
            continue;
        const std::string property = text(member->name);
        if (const Value* single = findMember(member->value, "shortName"))
            claim(*single, property);
        if (const Value* list = findMember(member->value, "shortNames"); list && list->IsArray())
            for (const Value& shortName : list->GetArray())
                claim(shortName, property);
    }
}

} // namespace

std::string mergeArchetypeTemplate(const std::string& name, const TemplateSource& source, std::ostream& warnings) {
    // Fetched before the base, so an unknown name is reported under that name even if the base is
    // missing too.
    const std::string content = fetch(source, name);
    Document base = baseTemplate(source, warnings);
    Allocator& allocator = base.GetAllocator();

    Document parsed;
    parse(parsed, name, content);
    const Value& own = parsed;
    if (!own.IsObject())
        throw std::runtime_error(name + ": the template is not a JSON object");

    // Panels are not merged: the template's own replace those of the base, and a template without
    // them gets null.
    const Value* panels = findMember(own, "panels");
    setMember(base, "panels", panels ? Value(*panels, allocator) : Value(), allocator);

    // Taken only after "panels" is set, since adding a member to base can move its members and
    // leave an earlier reference dangling.
    Value& properties = *findMember(base, "properties");
    if (const Value* allOf = findMember(own, "allOf"); allOf && allOf->IsArray())
        for (const Value& entry : allOf->GetArray())
            mergeReference(properties, entry, name, source, allocator, warnings);
    if (const Value* ownProperties = findMember(own, "properties")) {
        if (!ownProperties->IsObject())
            throw std::runtime_error(name + ": \"properties\" is not an object");
        mergeMembers(properties, *ownProperties, allocator, true);
    }
    warnSharedShortNames(properties, name, warnings);

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    if (!base.Accept(writer))
        throw std::runtime_error(name + ": the merged template could not be written");
    return {buffer.GetString(), buffer.GetSize()};
}

} // namespace Quorvel::Resources
