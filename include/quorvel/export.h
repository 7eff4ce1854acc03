// Symbol visibility of the core library: everything is hidden unless marked QV_EXPORT.
#pragma once

#define QV_EXPORT __attribute__((visibility("default")))
