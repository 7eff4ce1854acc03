// The flag word of a property. Templates set the first six through their keys; only the block's dynamic add sets
// kPropertyDynamic. The bits not named here are unassigned and stay 0.
#pragma once

#include <cstdint>

enum QvPropertyFlag : std::uint16_t {
    kPropertyReadable = 0x001,
    kPropertyAnimatable = 0x002,
    kPropertyWritable = 0x008,
    kPropertyDeveloper = 0x040,
    kPropertyArray = 0x080,
    kPropertyPromoted = 0x100,
    kPropertyDynamic = 0x200,
};

// What every property starts with, whoever makes it.
inline constexpr std::uint16_t kPropertyInitialFlags = kPropertyReadable | kPropertyWritable;
