// What the API suites share, through the public headers alone: the core's start-up for a file's tests
// (QV_TEST_START_CORE), the comparisons within a tolerance, the installed host and stale handles.
#pragma once

#include "qvtest/core.h"
#include "qvtest/near.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace QvApiTest {

// The host interface the core installed (its own when the suite passed none).
inline Quorvel::Host::Interface& host() {
    return *QvGetHostInterface();
}

// The same index under the next version: what a host holds after the entity was destroyed and its slot reused.
inline QvEntity stale(QvEntity entity) {
    return static_cast<QvEntity>(static_cast<std::uint32_t>(entity) + (1u << 20));
}

using QvTest::expectNear;

} // namespace QvApiTest
