// A text stream for the logging of a whole test process. Loggers made on it keep writing to it until the process
// ends, after the tests and their fixtures are gone, so it is never freed.
#pragma once

#include <sstream>

namespace QvTest {

inline std::ostringstream& processLog() {
    static auto* const text = new std::ostringstream;
    return *text;
}

} // namespace QvTest
