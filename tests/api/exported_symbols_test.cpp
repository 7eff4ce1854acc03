// The exported symbols of libquorvelcore.so against the public headers: every function, variable and class that a
// header in include/quorvel/ marks QV_EXPORT is exported (each overload once, told apart by its parameter count),
// and nothing else is, apart from the members, vtables and type information of the exported classes and the two
// registry globals. The headers are read as text, so a header added later is checked without touching this test.
#include <quorvel/core.h>

#include "qvtest/files.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using QvTest::readFile;

// Exported as the registry globals of the core, but declared only inside it: their type is internal.
const std::set<std::string> kDocumentedGlobals{"QvRegistry", "QvGlobals"};

// What the headers promise, gathered over all of them by parseHeader and compared with the library
// by account and the tests. Names are fully qualified, in the form in which nm prints them.
struct Declarations {
    // Qualified name -> the parameter count of each declared overload.
    std::map<std::string, std::multiset<int>> functions;
    std::set<std::string> variables;
    // Qualified class name -> whether it declares virtual functions.
    std::map<std::string, bool> classes;
    // Name to header file, for the failure messages. When overloads are spread over several
    // headers, the one read last is kept.
    std::map<std::string, std::string> origin;
};

// One line of nm output. The name is demangled, so it can contain spaces and a parameter list.
struct Symbol {
    char type{};
    std::string name;
};

// Comments and preprocessor lines removed, string and character literals emptied.
std::string stripNoise(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // Stops on the line end, which is then written out by hand, so a directive on the next
            // line is still recognised as starting a line.
            while (i < text.size() && text[i] != '\n')
                ++i;
            out += '\n';
            lineStart = true;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'))
                ++i;
            ++i;
            // A space takes the comment's place, so the words on either side of it do not merge
            // into one.
            out += ' ';
        } else if (lineStart && c == '#') {
            // A backslash before the line end continues the directive, so the skip goes on.
            // Without this step the macro definition of QV_EXPORT itself would be read as a
            // declaration.
            while (i < text.size() && !(text[i] == '\n' && text[i - 1] != '\\'))
                ++i;
            out += '\n';
        } else if (c == '"' || c == '\'') {
            // Braces, semicolons and parentheses inside a literal must not reach the parser. The
            // empty quotes stay, so extern "C" { becomes extern "" {, which parseHeader treats as
            // a scope without a name.
            ++i;
            while (i < text.size() && text[i] != c) {
                if (text[i] == '\\')
                    ++i;
                ++i;
            }
            out += c;
            out += c;
            lineStart = false;
        } else {
            out += c;
            if (c == '\n')
                lineStart = true;
            else if (c != ' ' && c != '\t')
                lineStart = false;
        }
    }
    return out;
}

bool isIdentifierChar(char c) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// The top-level parameters of a parameter list given without its parentheses.
int countParameters(const std::string& list) {
    const std::string body = trim(list);
    if (body.empty() || body == "void")
        return 0;
    // Commas count only outside brackets: in "const std::map<int, std::string>& a, int b = 0" the
    // first comma is at depth 1 and the second at depth 0, which gives 2. A default value does not
    // change the count.
    int depth = 0;
    int count = 1;
    for (const char c : body) {
        if (c == '(' || c == '<' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == '>' || c == ']' || c == '}')
            --depth;
        else if (c == ',' && depth == 0)
            ++count;
    }
    return count;
}

// open must be the index of a '('. Nested pairs, as in a function pointer parameter, are stepped
// over; npos means that the list is never closed.
std::size_t closingParen(const std::string& text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth == 0)
            return i;
    }
    return std::string::npos;
}

// Where the parameter list of a function name starts: the first '(' outside template arguments, skipping the
// symbol of an operator function. npos for a name without one (a variable).
std::size_t parameterListStart(const std::string& text) {
    int angles = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The word must stand alone, so a longer identifier that merely contains it is not taken
        // for an operator. Operators need their own path because the signs in operator<< would
        // otherwise count as opened template arguments.
        if (text.compare(i, 8, "operator") == 0 && (i == 0 || !isIdentifierChar(text[i - 1])) &&
            (i + 8 >= text.size() || !isIdentifierChar(text[i + 8]))) {
            i += 8;
            while (i < text.size() && text[i] == ' ')
                ++i;
            // For the call operator the first pair of parentheses is part of the name: in
            // "operator()(int)" the list starts at the second one.
            if (text.compare(i, 2, "()") == 0)
                i += 2;
            while (i < text.size() && text[i] != '(')
                ++i;
            return i < text.size() ? i : std::string::npos;
        }
        // Skipping what lies between angle brackets keeps the '(' of a return type such as
        // std::function<void(int)> from being taken for the start of the list.
        const char c = text[i];
        if (c == '<')
            ++angles;
        else if (c == '>')
            --angles;
        else if (c == '(' && angles == 0)
            return i;
    }
    return std::string::npos;
}

// The demangled name carries tags that the headers do not spell, so both sides match only without
// them: "QvVersionString[abi:cxx11]()" becomes "QvVersionString()". A name can have several, hence
// the loop.
std::string removeAbiTags(std::string name) {
    for (auto at = name.find("[abi:"); at != std::string::npos; at = name.find("[abi:"))
        name.erase(at, name.find(']', at) - at + 1);
    return name;
}

// Unnamed scopes add nothing: inside the braces of extern "C" the scope is "" and QvPlainC stays
// QvPlainC.
std::string join(const std::vector<std::string>& scopes, const std::string& name) {
    std::string result;
    for (const auto& scope : scopes)
        if (!scope.empty())
            result += scope + "::";
    return result + name;
}

// The name a declaration (from after QV_EXPORT up to its ';' or '{') declares, and its parameter count (-1 for a
// variable).
std::pair<std::string, int> declaredName(const std::string& declaration) {
    const std::size_t open = parameterListStart(declaration);
    std::string head = trim(declaration.substr(0, open));
    if (open == std::string::npos) {
        // A variable: its name is the last identifier before any initialiser.
        head = trim(head.substr(0, head.find('=')));
        std::size_t end = head.size();
        std::size_t start = end;
        while (start > 0 && isIdentifierChar(head[start - 1]))
            --start;
        return {head.substr(start, end - start), -1};
    }
    std::size_t start = head.rfind("operator");
    // An ordinary name is found by walking back from the parameter list over identifier characters
    // and colons, so "const Quorvel::Math::Matrix4d& QvThree" stops at the space and gives QvThree
    // with no part of its return type.
    if (start == std::string::npos || (start > 0 && isIdentifierChar(head[start - 1]))) {
        start = head.size();
        while (start > 0 && (isIdentifierChar(head[start - 1]) || head[start - 1] == ':'))
            --start;
    } else {
        // Walking back over identifier characters would stop at the operator's symbol, so the name
        // starts at the keyword and takes in one qualifier for each "::" in front of it.
        while (start >= 2 && head.compare(start - 2, 2, "::") == 0) {
            start -= 2;
            while (start > 0 && isIdentifierChar(head[start - 1]))
                --start;
        }
    }
    std::string name = head.substr(start);
    // "operator <<" and "operator<<" have to give the same key as the symbol.
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    const std::size_t close = closingParen(declaration, open);
    return {name, countParameters(declaration.substr(open + 1, close - open - 1))};
}

// Reads one header in a single pass without a real C++ parser. A namespace or class head is kept
// as pending until its '{' opens the scope or a ';' shows that it was only a declaration;
// QV_EXPORT outside a class head starts a declaration, which is recorded under the scopes open at
// that point.
void parseHeader(const fs::path& path, Declarations& out) {
    const std::string text = stripNoise(readFile(path));
    const std::string file = path.filename().string();
    // One entry per open brace: the scope's name ("" for braces that open no named scope).
    std::vector<std::string> scopes;
    std::string pendingScope;
    bool pendingScopeSet = false;
    bool pendingExportedClass = false;
    bool pendingVirtualCheck = false;
    std::size_t pendingClassBody = 0;

    auto identifierAt = [&](std::size_t i) {
        std::size_t end = i;
        while (end < text.size() && isIdentifierChar(text[end]))
            ++end;
        return text.substr(i, end - i);
    };
    auto skipSpace = [&](std::size_t i) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        return i;
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{') {
            // Looks ahead to the matching '}' without moving i, so the body is still scanned
            // afterwards. The entry has to be made before the push below, or join would put the
            // class name in twice.
            if (pendingExportedClass && pendingVirtualCheck) {
                int depth = 0;
                std::size_t end = i;
                for (; end < text.size(); ++end) {
                    if (text[end] == '{')
                        ++depth;
                    else if (text[end] == '}' && --depth == 0)
                        break;
                }
                const std::string body = text.substr(i, end - i);
                out.classes[join(scopes, pendingScope)] = body.find("virtual") != std::string::npos;
                out.origin[join(scopes, pendingScope)] = file;
            }
            // Each '{' pushes one entry, a named one or "", so that each '}' can pop exactly one.
            // Function bodies and enums rely on this as well.
            scopes.push_back(pendingScopeSet ? pendingScope : std::string{});
            pendingScopeSet = pendingExportedClass = pendingVirtualCheck = false;
            (void)pendingClassBody;
            continue;
        }
        if (c == '}') {
            if (!scopes.empty())
                scopes.pop_back();
            continue;
        }
        if (c == ';') {
            // After "struct Forward;" the pending name must go, or the next unrelated '{' would
            // open a scope called Forward.
            pendingScopeSet = pendingExportedClass = pendingVirtualCheck = false;
            continue;
        }
        // Words are looked at from their first character only, so "subclass" is not mistaken for
        // "class".
        if (!isIdentifierChar(c) || (i > 0 && isIdentifierChar(text[i - 1])))
            continue;
        const std::string word = identifierAt(i);
        if (word == "namespace") {
            std::size_t at = skipSpace(i + word.size());
            // "Outer::Inner" is kept as one scope, because it has one pair of braces.
            std::string name;
            while (at < text.size() && (isIdentifierChar(text[at]) || text[at] == ':'))
                name += text[at++];
            pendingScope = name;
            pendingScopeSet = true;
            i = at - 1;
        } else if (word == "class" || word == "struct" || word == "union") {
            std::size_t at = skipSpace(i + word.size());
            bool exported = false;
            // The marker of a class is consumed here; otherwise the branch below would read
            // "Widget" and what follows as an exported function or variable.
            if (identifierAt(at) == "QV_EXPORT") {
                exported = true;
                at = skipSpace(at + 9);
            }
            const std::string name = identifierAt(at);
            if (!name.empty() && name != "QV_EXPORT") {
                pendingScope = name;
                pendingScopeSet = true;
                pendingExportedClass = exported;
                pendingVirtualCheck = exported;
            }
            i = at + name.size() - 1;
        } else if (word == "QV_EXPORT") {
            std::size_t at = i + word.size();
            int parens = 0;
            std::size_t end = at;
            // The end is a ';' or '{' outside parentheses, so a default argument such as "= {}"
            // does not cut the declaration short.
            for (; end < text.size(); ++end) {
                if (text[end] == '(')
                    ++parens;
                else if (text[end] == ')')
                    --parens;
                else if ((text[end] == ';' || text[end] == '{') && parens == 0)
                    break;
            }
            const std::string declaration = text.substr(at, end - at);
            // An inline function with its body in the header is compiled where it is used, so the
            // library is not required to export it.
            const bool hasBody = end < text.size() && text[end] == '{';
            const bool isInline =
                declaration.find("inline") != std::string::npos || declaration.find("constexpr") != std::string::npos;
            const auto [name, parameters] = declaredName(declaration);
            if (!(hasBody && isInline) && !name.empty()) {
                const std::string full = join(scopes, name);
                if (parameters < 0)
                    out.variables.insert(full);
                else
                    out.functions[full].insert(parameters);
                out.origin[full] = file;
            }
            // Leaves the closing ';' or '{' to the next round of the loop. If the '{' of a body
            // were skipped, its '}' would pop the surrounding namespace.
            i = end - 1;
        }
    }
}

// Takes subfolders in as well. The iterator's order is unspecified, which does not affect the
// names and counts collected, and it throws if the folder does not exist.
Declarations readHeaders(const fs::path& directory) {
    Declarations declarations;
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        if (entry.is_regular_file() && entry.path().extension() == ".h")
            parseHeader(entry.path(), declarations);
    return declarations;
}

fs::path libraryPath() {
    Dl_info info{};
    // Asks the loader which file the function came from, so the symbols are read from the library
    // this process is running with and not from another copy on disk. canonical resolves links, so
    // the file name can carry a version suffix.
    if (dladdr(reinterpret_cast<void*>(&QvVersionString), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return fs::canonical(info.dli_fname);
}

std::vector<Symbol> exportedSymbols(const fs::path& library) {
    std::vector<Symbol> symbols;
    // -D lists the dynamic symbols, which are the ones other programs can link to, --defined-only
    // leaves out what the library imports, and -C demangles.
    const std::string command = "nm -D --defined-only -C '" + library.string() + "'";
    // The deleter closes the pipe on each way out and is not called for a null pipe. Failure gives
    // an empty list, which HeadersAndLibraryAreFound turns into a test failure.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return symbols;
    std::string line;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        line += buffer;
        // Demangled template names can be longer than the buffer, so pieces are joined until a
        // line end arrives.
        if (line.empty() || line.back() != '\n')
            continue;
        line.pop_back();
        // "<address> <type> <name>"
        const auto first = line.find(' ');
        // In "0012 T QvInit" the first space is at 4, the type at 5 and the name starts at 7. The
        // name is not split further, since it can contain spaces.
        if (first != std::string::npos && first + 3 <= line.size())
            symbols.push_back({line[first + 1], line.substr(first + 3)});
        line.clear();
    }
    return symbols;
}

// The library's symbols sorted by what accounts for them. The first three members use names
// without ABI tags, while unexpected keeps the name as nm printed it, for the message.
struct Accounting {
    std::map<std::string, std::multiset<int>> functions;
    std::set<std::string> variables;
    std::set<std::string> classRecords;
    std::vector<std::string> unexpected;
};

// What the demangler puts before the records that belong to a class. Matching is tied to the start
// of the name, so "virtual thunk to " does not match inside "non-virtual thunk to ".
const char* const kClassPrefixes[] = {"vtable for ", "typeinfo for ",         "typeinfo name for ",
                                      "VTT for ",    "non-virtual thunk to ", "virtual thunk to "};

bool memberOfExportedClass(const std::string& name, const Declarations& declared) {
    for (const auto& [klass, polymorphic] : declared.classes)
        if (name == klass || name.rfind(klass + "::", 0) == 0)
            return true;
    return false;
}

Accounting account(const std::vector<Symbol>& symbols, const Declarations& declared) {
    Accounting result;
    for (const auto& symbol : symbols) {
        std::string name = removeAbiTags(symbol.name);
        bool classRecord = false;
        for (const char* prefix : kClassPrefixes) {
            if (name.rfind(prefix, 0) == 0) {
                // What remains is a class name for a vtable or type information and a member
                // function for a thunk; memberOfExportedClass accepts both forms.
                const std::string target = name.substr(std::string(prefix).size());
                if (memberOfExportedClass(target, declared)) {
                    result.classRecords.insert(name);
                    classRecord = true;
                } else {
                    result.unexpected.push_back(symbol.name);
                    classRecord = true;
                }
                break;
            }
        }
        if (classRecord)
            continue;
        const std::size_t open = parameterListStart(name);
        if (open == std::string::npos) {
            // A C entry point has no parameter list in its symbol; it cannot be overloaded, so it stands for the
            // one declaration of its name.
            const auto cFunction = declared.functions.find(name);
            // A bare name cannot tell which of several overloads it stands for, so it is matched
            // only where there is a single declaration.
            if (cFunction != declared.functions.end() && cFunction->second.size() == 1)
                result.functions[name].insert(*cFunction->second.begin());
            else if (declared.variables.contains(name) || kDocumentedGlobals.contains(name))
                result.variables.insert(name);
            else if (!memberOfExportedClass(name, declared))
                result.unexpected.push_back(symbol.name);
            continue;
        }
        const std::string base = name.substr(0, open);
        if (declared.functions.contains(base)) {
            // Overloads are told apart by count and not by type text, because the demangler spells
            // types out where the headers use short names such as std::string. Whatever follows
            // the list, such as " const", is ignored.
            const std::size_t close = closingParen(name, open);
            result.functions[base].insert(countParameters(name.substr(open + 1, close - open - 1)));
        } else if (!memberOfExportedClass(base, declared)) {
            result.unexpected.push_back(symbol.name);
        }
    }
    return result;
}

// Holds the parsed headers and the symbol list for all its tests, so the headers are read and nm
// runs once per suite. The tests only read them, which keeps them independent of their order.
class ExportedSymbols : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        declared = new Declarations(readHeaders(fs::path(QV_TEST_DATA_DIR) / ".." / ".." / "include" / "quorvel"));
        symbols = new std::vector<Symbol>(exportedSymbols(libraryPath()));
    }
    static void TearDownTestSuite() {
        delete declared;
        delete symbols;
    }
    static Declarations* declared;
    static std::vector<Symbol>* symbols;
};

Declarations* ExportedSymbols::declared = nullptr;
std::vector<Symbol>* ExportedSymbols::symbols = nullptr;

// The parser itself, on the shapes of declaration the headers use.
TEST(ExportedSymbolsParser, ReadsDeclarationShapes) {
    const QvTest::TemporaryFolder dir{"qv_exported_symbols_parser"};
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // readHeaders opens the file.
    std::ofstream(dir / "sample.h") << R"(// QV_EXPORT in a comment int commented();
#define QV_EXPORT __attribute__((visibility("default")))
#include <string>
struct Forward;
QV_EXPORT std::string QvOne();
QV_EXPORT std::vector<std::pair<int, int>> QvTwo(const std::map<int, std::string>& a, int b = 0);
QV_EXPORT int QvTwo(int a);
QV_EXPORT const Quorvel::Math::Matrix4d& QvThree(QvEntity entity, QvEntity scene,
                                               QvStatus* status = nullptr);
extern QV_EXPORT int QvCounter;
QV_EXPORT inline int QvInline() { return 1; }
enum Kind : int { kA = 0, kB = 1 };
namespace Outer::Inner {
QV_EXPORT std::ostream& operator<<(std::ostream& os, const Thing& thing);
class QV_EXPORT Widget {
public:
    virtual ~Widget();
    virtual int size() const;
};
struct QV_EXPORT Plain {
    int value{0};
};
} // namespace Outer::Inner
QV_EXPORT void QvAfter(void);
extern "C" {
QV_EXPORT void QvPlainC(const char* text);
}
)";
    const Declarations parsed = readHeaders(dir);

    // The maps are compared whole, so names that must be left out are tested too: commented stands
    // in a comment and QvInline is inline with a body. The members of Widget are missing because
    // they are not marked themselves.
    const std::map<std::string, std::multiset<int>> expected{
        {"QvOne", {0}},   {"QvTwo", {1, 2}}, {"QvThree", {3}},
        {"QvAfter", {0}}, {"QvPlainC", {1}}, {"Outer::Inner::operator<<", {2}},
    };
    EXPECT_EQ(parsed.functions, expected);
    EXPECT_EQ(parsed.variables, std::set<std::string>{"QvCounter"});
    const std::map<std::string, bool> classes{{"Outer::Inner::Widget", true}, {"Outer::Inner::Plain", false}};
    EXPECT_EQ(parsed.classes, classes);
}

TEST(ExportedSymbolsParser, ReadsDemangledNames) {
    struct Case {
        std::string symbol;
        std::string base;
        int parameters;
    };
    const std::vector<Case> cases{
        {"QvSceneLs(QvArchetype, bool)", "QvSceneLs", 2},
        {"QvVersionString[abi:cxx11]()", "QvVersionString", 0},
        {"QvPropertyGetPayload(unsigned long)", "QvPropertyGetPayload", 1},
        {"Quorvel::Math::operator<<(std::ostream&, Quorvel::Math::Vector<3ul, double> const&)",
         "Quorvel::Math::operator<<", 2},
        {"std::_Hashtable<QvEntity, std::pair<QvEntity const, int>, std::allocator<std::pair<QvEntity const, int> > "
         ">::_M_rehash(unsigned long, unsigned long const&)",
         "std::_Hashtable<QvEntity, std::pair<QvEntity const, int>, std::allocator<std::pair<QvEntity const, int> > "
         ">::_M_rehash",
         2},
        {"QvMesh::operator=(QvMesh&&)", "QvMesh::operator=", 1},
        {"Quorvel::Host::Interface::getName() const", "Quorvel::Host::Interface::getName", 0},
    };
    for (const auto& c : cases) {
        // The same steps in the same order as in account, so these cases stand for how real
        // symbols are split. The template case has commas, a space and "::" inside its angle
        // brackets, none of which may end the name early.
        const std::string name = removeAbiTags(c.symbol);
        const std::size_t open = parameterListStart(name);
        ASSERT_NE(open, std::string::npos) << c.symbol;
        EXPECT_EQ(name.substr(0, open), c.base) << c.symbol;
        const std::size_t close = closingParen(name, open);
        EXPECT_EQ(countParameters(name.substr(open + 1, close - open - 1)), c.parameters) << c.symbol;
    }
}

TEST_F(ExportedSymbols, HeadersAndLibraryAreFound) {
    ASSERT_FALSE(libraryPath().empty());
    // Only the start of the file name is compared, as libraryPath may return it with a version
    // after ".so".
    EXPECT_EQ(libraryPath().filename().string().rfind("libquorvelcore.so", 0), 0u) << libraryPath();
    ASSERT_FALSE(symbols->empty()) << "nm gave nothing for " << libraryPath();
    // The life cycle is declared in core.h and the host interface class in host_interface.h: if the parser missed
    // them, the comparisons below would prove nothing.
    EXPECT_TRUE(declared->functions.contains("QvInit"));
    EXPECT_TRUE(declared->functions.contains("QvSceneLs"));
    // Two entries under one name show that overloads are collected and do not replace each other.
    EXPECT_EQ(declared->functions.at("QvSetLoggingLevel"), (std::multiset<int>{1, 2}));
    EXPECT_TRUE(declared->classes.contains("Quorvel::Host::Interface"));
}

TEST_F(ExportedSymbols, EveryDeclaredFunctionIsExportedOncePerOverload) {
    const Accounting found = account(*symbols, *declared);
    for (const auto& [name, overloads] : declared->functions) {
        const auto exported = found.functions.find(name);
        // Stands in for a function that is not exported at all, so the failure prints an empty set
        // beside the declared counts. It is declared outside the conditional because got is a
        // reference to it.
        const std::multiset<int> none;
        const auto& got = exported == found.functions.end() ? none : exported->second;
        // Equality works in both directions: a missing overload fails, and so does an exported one
        // that the headers do not declare.
        EXPECT_EQ(got, overloads) << name << " (declared in " << declared->origin.at(name)
                                  << "): parameter counts of the exported overloads differ from the declared ones";
    }
}

TEST_F(ExportedSymbols, EveryDeclaredVariableAndClassIsExported) {
    const Accounting found = account(*symbols, *declared);
    for (const auto& name : declared->variables)
        EXPECT_TRUE(found.variables.contains(name)) << name << " (declared in " << declared->origin.at(name) << ")";
    for (const auto& [name, polymorphic] : declared->classes) {
        // A class without virtual functions has no vtable, so there is no record to ask for.
        if (!polymorphic)
            continue;
        EXPECT_TRUE(found.classRecords.contains("vtable for " + name)) << name;
        EXPECT_TRUE(found.classRecords.contains("typeinfo for " + name)) << name;
    }
}

TEST_F(ExportedSymbols, NothingElseIsExported) {
    // Anything that no declaration explains ends up here, including templates of other libraries
    // that were instantiated in this one and left visible.
    const Accounting found = account(*symbols, *declared);
    std::string list;
    for (const auto& name : found.unexpected)
        list += "\n  " + name;
    EXPECT_TRUE(found.unexpected.empty()) << found.unexpected.size() << " symbols exported that no public header "
                                          << "declares:" << list;
}

} // namespace
