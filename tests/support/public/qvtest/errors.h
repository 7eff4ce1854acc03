// The message of the exception a call throws, so that a table of cases can compare texts.
#pragma once

#include <exception>
#include <string>

namespace QvTest {

// What the call throws as an E, or "no exception". Any other exception passes on and fails the test.
template <class E = std::exception, class F> std::string errorOf(F&& call) {
    try {
        call();
    } catch (const E& error) {
        return error.what();
    }
    return "no exception";
}

} // namespace QvTest
