// The one header a host includes to drive the core.
//
// Every entry point that acts on the core refuses before QvInit and from QvDestroy on: it gives its failure value
// and logs "{entry} refused: the core is not running". The maths, the built-in meshes, PNG encoding, the frame
// requests, the console text, logging, the version, the host interface and the life cycle itself need no running
// core.
#pragma once

#include <quorvel/commands.h>
#include <quorvel/compute.h>
#include <quorvel/core.h>
#include <quorvel/export.h>
#include <quorvel/geometry.h>
#include <quorvel/gpu_instance.h>
#include <quorvel/host_interface.h>
#include <quorvel/input.h>
#include <quorvel/logging_types.h>
#include <quorvel/maths.h>
#include <quorvel/mesh.h>
#include <quorvel/python.h>
#include <quorvel/render.h>
#include <quorvel/samples.h>
#include <quorvel/scene.h>
#include <quorvel/stand_ins.h>
#include <quorvel/types.h>
