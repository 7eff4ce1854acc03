// The whole core, started once before the first test of a source file and shut down after its last:
//
//   QV_TEST_START_CORE();                   // with the core's own host, logging to standard output
//   QV_TEST_START_CORE(&host, &logStream);  // with a host of the file's own, the logging sent to the stream
//
// It goes through the public entry points, so the suites of the shared library use it as well as the suites linked
// with the core's internals. A file that needs more around the start-up derives from StartedCore and registers its
// class with QV_TEST_FILE_ENVIRONMENT. The host and the stream belong to the caller and must outlive the tests.
#pragma once

#include "qvtest/file_environment.h"

#include <quorvel/core.h>
#include <quorvel/host_interface.h>

#include <gtest/gtest.h>

#include <ostream>

namespace QvTest {

class StartedCore : public ::testing::Environment {
public:
    explicit StartedCore(Quorvel::Host::Interface* host = nullptr, std::ostream* log = nullptr)
        : host_(host), log_(log) {}

    void SetUp() override {
        if (log_ != nullptr)
            QvSetLoggingOutStream(log_);
        ASSERT_EQ(QvInit(host_, kIdle), kSuccess) << "the core did not start";
    }

    void TearDown() override {
        EXPECT_EQ(QvDestroy(), kSuccess) << "the core did not shut down";
        if (log_ != nullptr)
            QvSetLoggingOutStream(nullptr);
    }

private:
    Quorvel::Host::Interface* host_;
    std::ostream* log_;
};

} // namespace QvTest

#define QV_TEST_START_CORE(...) QV_TEST_FILE_ENVIRONMENT(new ::QvTest::StartedCore(__VA_ARGS__))
