// An entity's name, its full path and its shortest unique path.
#pragma once

#include <string>

struct QvNameComponent {
    std::string value;
    std::string path;
    std::string shortestPath;
};
