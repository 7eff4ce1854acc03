// The one header a host includes to drive the core.
#pragma once

#include <quorvel/commands.h>
#include <quorvel/compute.h>
#include <quorvel/core.h>
#include <quorvel/export.h>
#include <quorvel/geometry.h>
#include <quorvel/host_interface.h>
#include <quorvel/input.h>
#include <quorvel/logging_types.h>
#include <quorvel/maths.h>
#include <quorvel/mesh.h>
#include <quorvel/python.h>
#include <quorvel/render.h>
#include <quorvel/samples.h>
#include <quorvel/scene.h>
#include <quorvel/types.h>
