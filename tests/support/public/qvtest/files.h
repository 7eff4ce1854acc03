// Files for tests: whole-file reads and writes, the checked-in test data, and folders of their own that are gone
// after the test.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

namespace QvTest {

// The bytes of the file, or nothing when it cannot be opened.
inline std::optional<std::string> tryReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of the file; empty when it cannot be opened.
inline std::string readFile(const std::filesystem::path& path) {
    return tryReadFile(path).value_or(std::string());
}

// Replaces the file's contents with the text; the path back.
inline std::filesystem::path writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

#ifdef QV_TEST_DATA_DIR
// A file below tests/data.
inline std::filesystem::path dataFile(const std::filesystem::path& relative) {
    return std::filesystem::path(QV_TEST_DATA_DIR) / relative;
}
#endif

// A new empty folder of its own below the system's temporary folder (its name starts with the prefix), removed
// with everything in it when the object goes. Usable wherever a path is.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "qv_test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "could not make a temporary folder from " << pattern;
        else
            path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::string string() const { return path_.string(); }
    friend std::filesystem::path operator/(const TemporaryFolder& folder, const std::filesystem::path& name) {
        return folder.path_ / name;
    }

    // Writes a file below the folder, making the folders between; its path back.
    std::filesystem::path write(const std::filesystem::path& name, const std::string& text) const {
        const std::filesystem::path path = path_ / name;
        std::filesystem::create_directories(path.parent_path());
        return writeFile(path, text);
    }

private:
    std::filesystem::path path_;
};

} // namespace QvTest
