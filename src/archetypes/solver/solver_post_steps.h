// The steps of the solver's post-processing: free functions over a solver's enabled members that turn the user
// settings of markers, groups, constraints and instruments into the records the physics backend reads (drives,
// limits, kinematic and animated flags, joint frames, constraint springs, collision groups), and keep the derived
// shape data, field points, display statistics and instrument events current. A step keeps nothing between calls;
// a member that fails a step's test is skipped and keeps its values. The two entry points of solver_archetype.h run
// them in the frame step's order. Main thread only.
#pragma once

#include <quorvel/body_records.h>
#include <quorvel/types.h>

namespace Quorvel::PostProcess {

// The marker's drive from a linear and an angular value: with useStrength a value v gives w = 360 v, stiffness w²
// and damping 2 r w, otherwise stiffness v and damping r v (r the damping ratio); a negative value zeroes its part,
// and the linear part is zero unless the marker keeps root stiffness or its resolved linear motion is free. An
// enabled group multiplies the values and ratios first; the solver's drive multipliers apply last.
void DriveOf(QvEntity solver, QvEntity marker, float linear, float angular, QvDriveComponent& drive);
// Per marker: behaviour and linear motion inherited from an enabled group, the kinematic and animated-joint flags,
// the linear limits (0 free, -1 locked) and the drive.
void Groups(QvEntity solver);
// The solver's maximum drive forces into every member's drive.
void Drives(QvEntity solver);
// Limit stiffness and damping from the joint's child marker times the solver's limit multipliers.
void Limits(QvEntity solver);
// Clusters need nothing here; the step keeps its place in the start state's order.
void Clusters(QvEntity solver);
// Rebuilds the solver's multibody model. Nothing runs this step, and the multibody reset it asks for is not built
// yet: it reports itself and logs the failed reset.
void Characters(QvEntity solver);
// Empties every character member's support polygon.
void SupportPolygon(QvEntity solver);

// Markers whose shape changed: tapered-capsule meshes and spheres, cooking and rigid updates, field points; then the
// constraint flags, the display statistics in [0, 1] and the own collision group of markers outside an enabled
// group.
void Markers(QvEntity solver);
// The spheres that draw and collide a tapered capsule, from its scaled length and radii; at most
// kMaximumTaperedSpheres of them.
inline constexpr int kMaximumTaperedSpheres = 1000;
void _updateTaperedCapsuleComponent(QvEntity marker, float radiusEnd);

// Joint frames from the rest matrices of marker and parent, placed at the marker's rotate pivot.
void Joints(QvEntity solver);
// Pin springs from their settings times the solver's constraint multipliers.
void PinConstraints(QvEntity solver);
// Distance springs likewise; a FromStart constraint also measures its length in the rest pose.
void DistanceConstraints(QvEntity solver);
// The collision group of every member of an enabled group: 0, the user's group, or one group per non-self-colliding
// group entity, numbered 256 + the entity's index so that no user value (at most 255) can equal it.
void CollisionGroups(QvEntity solver);

// The gathered events of every instrument member to its instrument object: note events always, value changes only
// when the solver is not advancing (the physics step delivers those per substep then).
void Instruments(QvEntity solver, bool advancing);
// One reset event to every instrument member's object.
void InstrumentsReset(QvEntity solver);

} // namespace Quorvel::PostProcess
