// Global test environments that belong to one source file. An area's test files share one executable, but the core
// starts only once per process and some files need it started, some never started, and some start and stop it
// themselves; so each file's tests run in a process of their own (ctest gives every file one, see main.cpp), and a
// file's environments are set up only in a process that runs that file's tests.
//
//   QV_TEST_FILE_ENVIRONMENT(new Interpreter);
//
// registers the environment for the file being compiled: the .cpp file, also when the line sits in a header.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QvTest {

// Whether a test's file() is the named source: the same path, or one that ends in "/" followed by it.
inline bool isSource(std::string_view file, std::string_view source) {
    if (source.empty() || file.size() < source.size())
        return false;
    if (file == source)
        return true;
    return file.substr(file.size() - source.size()) == source && file[file.size() - source.size() - 1] == '/';
}

// The files of the tests that this run will run.
inline std::set<std::string> selectedFiles() {
    std::set<std::string> files;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int suite = 0; suite < unit.total_test_suite_count(); ++suite) {
        const ::testing::TestSuite& tests = *unit.GetTestSuite(suite);
        for (int test = 0; test < tests.total_test_count(); ++test)
            if (tests.GetTestInfo(test)->should_run())
                files.insert(tests.GetTestInfo(test)->file());
    }
    return files;
}

class FileEnvironments final : public ::testing::Environment {
public:
    // Made on first use and handed to gtest, which owns it from then on.
    static FileEnvironments& instance() {
        static FileEnvironments* const environments = [] {
            auto* made = new FileEnvironments;
            ::testing::AddGlobalTestEnvironment(made);
            return made;
        }();
        return *environments;
    }

    bool add(std::string file, ::testing::Environment* environment) {
        entries_.push_back({std::move(file), std::unique_ptr<::testing::Environment>(environment)});
        return true;
    }

    void SetUp() override {
        const std::set<std::string> files = selectedFiles();
        for (const Entry& entry : entries_)
            if (files.size() > 1 && files.count(entry.file) != 0)
                FAIL() << "This run holds the tests of " << files.size() << " source files, and " << entry.file
                       << " needs a process of its own. ctest runs each file alone; by hand, name one with "
                          "--qv_source=<file>, or give no filter to run every file in turn.";
        for (Entry& entry : entries_)
            if (files.count(entry.file) != 0) {
                setUp_.push_back(entry.environment.get());
                entry.environment->SetUp();
            }
    }

    // Also after a failed set-up, as gtest tears down its own environments.
    void TearDown() override {
        for (auto it = setUp_.rbegin(); it != setUp_.rend(); ++it)
            (*it)->TearDown();
        setUp_.clear();
    }

private:
    FileEnvironments() = default;

    struct Entry {
        std::string file;
        std::unique_ptr<::testing::Environment> environment;
    };
    std::vector<Entry> entries_;
    std::vector<::testing::Environment*> setUp_;
};

} // namespace QvTest

#define QV_TEST_CONCAT_(a, b) a##b
#define QV_TEST_CONCAT(a, b) QV_TEST_CONCAT_(a, b)
#define QV_TEST_FILE_ENVIRONMENT(environment)                                                                          \
    [[maybe_unused]] static const bool QV_TEST_CONCAT(qvTestFileEnvironment, __COUNTER__) =                            \
        ::QvTest::FileEnvironments::instance().add(__BASE_FILE__, environment)
