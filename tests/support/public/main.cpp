// The main of every test executable. A source file's tests run in a process of their own (see
// qvtest/file_environment.h), so:
//   --qv_source=<file>  runs the tests of that file alone: ctest's form, one test per file; <file> is the path
//                       below tests/, or any path that ends in it;
//   no filter at all    runs every file in turn, each in a child process, and fails when one of them fails;
//   --gtest_filter=...  runs the chosen tests in this process (with or without a source), which must not mix
//                       files that need a process each.
#include "qvtest/file_environment.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kSourceFlag = "--qv_source=";

// Every test of the source as a gtest filter; empty when the source holds none.
std::string filterOf(const std::string& source) {
    std::string filter;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int suite = 0; suite < unit.total_test_suite_count(); ++suite) {
        const ::testing::TestSuite& tests = *unit.GetTestSuite(suite);
        for (int test = 0; test < tests.total_test_count(); ++test) {
            const ::testing::TestInfo& info = *tests.GetTestInfo(test);
            if (QvTest::isSource(info.file(), source))
                filter += (filter.empty() ? "" : ":") + std::string(info.test_suite_name()) + "." + info.name();
        }
    }
    return filter;
}

std::set<std::string> allFiles() {
    std::set<std::string> files;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int suite = 0; suite < unit.total_test_suite_count(); ++suite) {
        const ::testing::TestSuite& tests = *unit.GetTestSuite(suite);
        for (int test = 0; test < tests.total_test_count(); ++test)
            files.insert(tests.GetTestInfo(test)->file());
    }
    return files;
}

// Runs this program once per source file with the same arguments; 1 when any run failed.
int runEachFile(const std::vector<std::string>& arguments) {
    std::vector<std::string> failed;
    for (const std::string& file : allFiles()) {
        std::vector<std::string> words = arguments;
        words.push_back(std::string(kSourceFlag) + file);
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        std::cout.flush();
        const pid_t child = ::fork();
        if (child == 0) {
            ::execv("/proc/self/exe", argv.data());
            ::_exit(127);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failed.push_back(file);
    }
    if (failed.empty())
        return 0;
    std::cout << "\nFailed source files:\n";
    for (const std::string& file : failed)
        std::cout << "  " << file << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    ::testing::InitGoogleTest(&argc, argv);

    std::string source;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word.substr(0, kSourceFlag.size()) == kSourceFlag) {
            source = word.substr(kSourceFlag.size());
        } else {
            std::cerr << argv[0] << ": unknown argument " << word << "\n";
            return 1;
        }
    }
    const bool filtered = GTEST_FLAG_GET(filter) != "*";

    // A filter chooses by itself: gtest gives one, with the other arguments, to the child of a death test.
    if (!source.empty() && !filtered) {
        const std::string filter = filterOf(source);
        if (filter.empty()) {
            std::cerr << argv[0] << ": no tests of " << source << " in this program\n";
            return 1;
        }
        GTEST_FLAG_SET(filter, filter);
        return RUN_ALL_TESTS();
    }
    if (!filtered && !GTEST_FLAG_GET(list_tests))
        return runEachFile(arguments);
    return RUN_ALL_TESTS();
}
