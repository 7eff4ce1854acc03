// Process-wide records of the scene's units and its file.
#pragma once

#include <string>

// The scene's linear unit: a label and how many centimetres one unit is.
struct QvLinearUnit {
    std::string label{"cm"};
    float centimetres{1.0f};
};

struct QvCurrentFile {
    std::string path;
    bool modified{false};
};
