// Marks what the core library exports to a host. The library's export map (src/runtime/c_interface/) lists the same
// names and decides what is exported; the marks are what the exported-symbols test holds that list to.
#pragma once

#define QV_EXPORT __attribute__((visibility("default")))
