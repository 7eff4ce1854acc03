// The core's start-up and shutdown against the bare interpreter it embeds: `quorvelpy -c pass` and
// `python3.11 -I -c pass`, each run as a whole process, in alternation so that a change in the machine's load
// reaches both alike. Prints the two medians, their ratio, and the number of Python modules and of shared objects
// (the program, its libraries and extension modules, as mapped from files) each has loaded when its code runs; and,
// in the same alternation, `quorvelpy -c "import quorvelc"` against `quorvelpy -c pass`: what importing the module
// adds, and `import quorvelc; quorvelc.getMode()`: what a script that reaches a name pays, since importing makes the
// module's contents only then. The core can be started only once per process, which is why this is no Google Benchmark
// program.
//
//   startup_compare [--runs=N]     N pairs of runs (default 21), after one unmeasured warm-up pair
//
// QV_QUORVELPY and QV_PYTHON_EXECUTABLE come from the build.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The environment without QUORVEL_PYTHON_PATH, so that quorvelpy reads nothing from disk.
std::vector<char*> childEnvironment() {
    std::vector<char*> result;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "QUORVEL_PYTHON_PATH=", 20) != 0)
            result.push_back(*entry);
    result.push_back(nullptr);
    return result;
}

// Runs the program to its end with standard output into `output` (when given) or /dev/null, standard error into
// /dev/null; the wall time in milliseconds, or nullopt when it could not be started or did not exit with 0.
std::optional<double> run(const std::vector<std::string>& words, std::string* output = nullptr) {
    int pipeEnds[2] = {-1, -1};
    if (output != nullptr && pipe(pipeEnds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output != nullptr) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> env = childEnvironment();

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (output != nullptr) {
        close(pipeEnds[1]);
        if (spawned == 0) {
            char buffer[4096];
            ssize_t n = 0;
            while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
                output->append(buffer, static_cast<std::size_t>(n));
        }
        close(pipeEnds[0]);
    }
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The number the program prints for the code string, or -1.
long countOf(std::vector<std::string> words, const char* code) {
    words.push_back(code);
    std::string output;
    if (!run(words, &output))
        return -1;
    return std::strtol(output.c_str(), nullptr, 10);
}

constexpr const char* kModules = "import sys; print(len(sys.modules))";
// Every file mapped with ".so" in its name: the dynamic loader's objects and the extension modules imported.
constexpr const char* kSharedObjects =
    "print(len({l.split()[-1] for l in open('/proc/self/maps') if l.split()[-1].startswith('/') and '.so' in l}))";

} // namespace

int main(int argc, char** argv) {
    int runs = 21;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0) {
            runs = std::atoi(argv[i] + 7);
        } else {
            std::fprintf(stderr, "usage: %s [--runs=N]\n", argv[0]);
            return 2;
        }
    }
    if (runs < 1)
        runs = 1;

    const std::vector<std::string> core = {QV_QUORVELPY, "-c", "pass"};
    const std::vector<std::string> bare = {QV_PYTHON_EXECUTABLE, "-I", "-c", "pass"};
    const std::vector<std::string> importing = {QV_QUORVELPY, "-c", "import quorvelc"};
    // Importing makes the module's contents only when a name is first reached: this is what a script that uses it
    // pays on top.
    const std::vector<std::string> firstUse = {QV_QUORVELPY, "-c", "import quorvelc; quorvelc.getMode()"};
    if (!run(core) || !run(bare) || !run(importing) || !run(firstUse)) {
        std::fprintf(stderr, "startup_compare: %s or %s did not run\n", QV_QUORVELPY, QV_PYTHON_EXECUTABLE);
        return 1;
    }
    std::vector<double> coreTimes;
    std::vector<double> bareTimes;
    std::vector<double> importTimes;
    std::vector<double> firstUseTimes;
    for (int i = 0; i < runs; ++i) {
        const std::optional<double> coreTime = run(core);
        const std::optional<double> bareTime = run(bare);
        const std::optional<double> importTime = run(importing);
        const std::optional<double> firstUseTime = run(firstUse);
        if (!coreTime || !bareTime || !importTime || !firstUseTime) {
            std::fprintf(stderr, "startup_compare: a run failed\n");
            return 1;
        }
        coreTimes.push_back(*coreTime);
        bareTimes.push_back(*bareTime);
        importTimes.push_back(*importTime);
        firstUseTimes.push_back(*firstUseTime);
    }
    const double coreMedian = median(coreTimes);
    const double bareMedian = median(bareTimes);
    const double importMedian = median(importTimes);
    std::printf("Start-up and shutdown, median of %d runs each, alternating:\n", runs);
    const std::vector<std::string> coreCode = {QV_QUORVELPY, "-c"};
    const std::vector<std::string> bareCode = {QV_PYTHON_EXECUTABLE, "-I", "-c"};
    std::printf("  %-34s %7.1f ms  %3ld modules  %3ld shared objects\n", "quorvelpy -c pass", coreMedian,
                countOf(coreCode, kModules), countOf(coreCode, kSharedObjects));
    std::printf("  %-34s %7.1f ms  %3ld modules  %3ld shared objects\n", "python3.11 -I -c pass", bareMedian,
                countOf(bareCode, kModules), countOf(bareCode, kSharedObjects));
    std::printf("  ratio %.2f (the core aims at 2 or less)\n", coreMedian / bareMedian);
    std::printf("  %-34s %7.1f ms\n", "quorvelpy -c \"import quorvelc\"", importMedian);
    std::printf("  import ratio %.2f against quorvelpy -c pass (the module aims at 1.3 or less)\n",
                importMedian / coreMedian);
    const double firstUseMedian = median(firstUseTimes);
    std::printf("  %-34s %7.1f ms  (%.2f times quorvelpy -c pass)\n", "... and a first name reached", firstUseMedian,
                firstUseMedian / coreMedian);
    return 0;
}
