// The exported entry points through which a host makes the core compute (a property, a solver's time, bounding
// boxes), drives and queries a solver's physics, and takes data out of the core (the legacy scene document, the
// performance report, the manipulator document and binary FBX). Called on the thread that called QvInit, after it.
// None of them throws: a failure is logged and answered with the value each declaration names.
#pragma once

#include <quorvel/export.h>
#include <quorvel/fbx_options.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/raycast_hit.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <cstdint>
#include <string>
#include <vector>

// Computes one property through the entity's kind; the kind's status, kFailure for a missing entity or property.
QV_EXPORT QvStatus QvCompute(QvEntity entity, const std::string& property);
// Works out the solver's frame and time from the host's time, storing the time step, start frame, start time and
// length of the playback range in the solver's time record. kSuccess once done, kFailure for a dead, removed or
// non-solver entity. The frame is not the status: it is written to *frame when frame is not null (0 on failure). It
// is 0 until the solver has computed its start state, and never above the buffers' frame bound.
QV_EXPORT QvStatus QvComputeSolverTime(QvEntity solver);
QV_EXPORT QvStatus QvComputeSolverTime(QvEntity solver, int* frame);
// The origin box when the entity has none.
QV_EXPORT QvBoundingBox QvComputeBoundingBox(QvEntity entity);
// For a pin constraint or end effector: the box of the constrained shape, its placement written to orientation.
QV_EXPORT QvBoundingBox QvComputeOrientedBoundingBox(QvEntity entity, Quorvel::Math::Matrix4<double>& orientation);

// The solver's physics scene, built and stepped by the physics backend; each kSuccess, whatever the backend found to
// do (a dead handle, another kind or a disabled solver steps nothing).
QV_EXPORT QvStatus QvPhysicsReset(QvEntity solver);
QV_EXPORT QvStatus QvPhysicsRestore(QvEntity solver, int frame);
QV_EXPORT QvStatus QvPhysicsSimulate(QvEntity solver, int frame);
QV_EXPORT QvStatus QvPhysicsFetch(QvEntity solver, int frame);
QV_EXPORT QvStatus QvPhysicsSnapToAnimation(QvEntity entity);
// The direction need not be unit length; the ray is unlimited. A record with the null entity when nothing is hit.
QV_EXPORT QvRaycastHit QvPhysicsRaycast(QvEntity solver, Quorvel::Math::Vector3<double> origin,
                                        Quorvel::Math::Vector3<double> direction);
// The body's world matrix, read from the entity's first solver. The identity when there is none: with kFailure
// through status (which may be null) for an entity that is not a marker or piece, or whose first solver is gone;
// with status untouched for one that feeds no solver or has no body in its first solver's world.
QV_EXPORT Quorvel::Math::Matrix4<double> QvPhysicsGetMatrix(QvEntity entity, QvStatus* status);
// Zero, with kFailure through status, for an entity that is not a marker or piece with a body.
QV_EXPORT Quorvel::Math::Vector3<double> QvPhysicsGetCenterOfMass(QvEntity entity, QvStatus* status);
QV_EXPORT double QvPhysicsGetMass(QvEntity entity);
// The diagonal of the body's inertia; zero without a body.
QV_EXPORT Quorvel::Math::Vector3<double> QvPhysicsGetAngularMass(QvEntity entity);
QV_EXPORT bool QvPhysicsIsKinematic(QvEntity entity);

// The legacy scene document; only the second flag counts: it adds the "animation" section (each exported solver's
// recorded animation input, frame by frame; the clips and their keys are not in this document). The solvers'
// members are brought up to date first, without a simulation step. Empty text on failure.
QV_EXPORT std::string QvSerialiseToJson(bool first, bool animation, bool third);
// {"solverEntity": the current solver as a signed number (-1 for none), "solverPath": its path or ""}. The flag has
// no effect.
QV_EXPORT std::string QvSerialiseManipulatorToJson(bool flag);
// Whether the legacy scene document writes the entity.
QV_EXPORT bool QvSerialiseIsAlive(QvEntity entity);
// The performance report as JSON text, from the statistics the physics backend records (QvTelemetry).
QV_EXPORT std::string QvReport();
// Every solver but the default one as binary FBX 7400; no bytes, with the reason logged, when the export fails (fps
// not finite and above 0, an end frame before the start frame with animation asked for, a frame option of -1 with a
// host range that lacks that frame, more than a binary FBX file holds).
QV_EXPORT std::vector<std::uint8_t> QvExportFbx(const QvFBXExportOptions& options);
