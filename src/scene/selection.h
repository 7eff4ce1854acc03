// The one selection of the process.
#pragma once

#include <quorvel/types.h>

#include <cstdint>
#include <vector>

struct QvSelection {
    QvEntity lead{QvNull};
    QvEntity pressed{QvNull};
    QvEntity previous{QvNull};
    std::vector<QvEntity> selected;
    std::vector<QvEntity> ancestors;
};

enum class QvSelectionState : std::uint16_t {
    kUnselected = 0,
    kLead = 1,
    kActive = 2,
    kActiveChild = 3,
};

struct QvSelectionChangedEvent {};
