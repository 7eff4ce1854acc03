// The one header a host includes to drive the core.
#pragma once

#include <quorvel/core.h>
#include <quorvel/export.h>
#include <quorvel/host_interface.h>
#include <quorvel/logging_types.h>
#include <quorvel/mesh.h>
#include <quorvel/types.h>
