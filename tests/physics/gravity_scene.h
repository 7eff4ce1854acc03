// A started core's scene for the look-ahead tests: a solver built through the host as a user builds it (no floor,
// no damping, the chosen scene scale), box markers in centimetres, an animation track that owns gravity over a
// range with the modules made in the test, linear keys on a clip of that track, and the live start state that
// builds the solver's world. Needs the core started with a host whose "currentTime" follows the frame
// (ExampleCharacter::ExampleHost).
#pragma once

#include "physics/gravity/gravity_fn.h"
#include "scene/clip_fn.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"

#include <quorvel/host_interface.h>
#include <quorvel/math/matrix.h>

#include <gtest/gtest.h>

#include <string>

namespace GravityTest {

using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

inline constexpr int kRate = 24;
inline constexpr double kFrameTime = 1.0 / kRate;
inline constexpr int kSubsteps = 4;
inline constexpr double kGravity = -982.0;

class GravityScene {
public:
    explicit GravityScene(double sceneScale = 1.0, const Vector3d& gravity = {0.0, kGravity, 0.0}) : core(host()) {
        core.setPlaybackRate(kRate);
        core.setPlaybackRange(0, 200, 0, 200);
        solver = Quorvel::Scene::create(kSolver, "solver", QvNull);
        core.setBoolean(solver, "floorEnabled", false, false);
        core.setInteger(solver, "substeps", kSubsteps, false);
        // The property is the inverse of the solver's scale (physical lengths are application lengths times it).
        core.setScalar(solver, "sceneScale", 1.0 / sceneScale, false);
        core.setLinear3(solver, "gravity", gravity, false);
        core.setScalar(solver, "airDensity", 0.0, false);
    }
    ~GravityScene() { Quorvel::Scene::clear(); }
    GravityScene(const GravityScene&) = delete;
    GravityScene& operator=(const GravityScene&) = delete;

    static Quorvel::Host::Interface& host() { return *Quorvel::Host::getInterface(); }

    // A simulated box of the edge (application units) at the position, undamped, colliding with nothing.
    QvEntity marker(const std::string& name, const Vector3d& at, QvEntity parent = QvNull, double edge = 10.0) {
        const QvEntity made = Quorvel::Scene::create(kMarker, name, QvNull);
        Quorvel::Scene::assign(made, solver);
        if (parent != QvNull)
            core.setParent(made, parent);
        const Matrix4d pose = Matrix4d::translation(at);
        core.setMatrix(made, "inputMatrix", pose, false);
        core.setMatrix(made, "restMatrix", pose, false);
        core.setField(made, "shapeType", "Box", false);
        core.setLinear3(made, "shapeExtents", {edge, edge, edge}, false);
        core.setField(made, "inputType", "Simulated", false);
        core.setScalar(made, "linearDamping", 0.0, false);
        core.setScalar(made, "angularDamping", 0.0, false);
        core.setBoolean(made, "collide", false, false);
        return made;
    }

    // An animation track of the solver owning gravity over [start, end] for the object's character.
    QvEntity track(QvEntity object, int start, int end) {
        const QvEntity made = Quorvel::Scene::create(kAnimationTrack, "track", QvNull);
        Quorvel::Scene::assign(made, solver);
        core.setBoolean(made, "gravity", true, false);
        core.setEntity(made, "object", object, false);
        core.setInteger(made, "gravityStart", start, false);
        core.setInteger(made, "gravityEnd", end, false);
        return made;
    }

    QvEntity module(QvArchetype kind, QvEntity onTrack, QvEntity target = QvNull) {
        const QvEntity made = Quorvel::Scene::create(kind, "module", QvNull);
        Quorvel::Scene::assign(made, onTrack);
        if (target != QvNull)
            core.setEntity(made, "marker", target, false);
        return made;
    }

    // A linear key of the marker's world matrix at the frame, on a clip of the track playing from frame 0.
    void key(QvEntity onTrack, QvEntity marker, int frame, const Matrix4d& pose) {
        if (clip_ == QvNull) {
            clip_ = Quorvel::Scene::create(kAnimationClip, "clip", QvNull);
            core.setInteger(clip_, "start", 0, false);
            core.setInteger(clip_, "end", 100000, false);
            Quorvel::Scene::assign(clip_, onTrack);
        }
        Quorvel::Scene::assign(marker, clip_);
        const Quorvel::Curves::Tangent linear{Quorvel::Curves::TangentType::kLinear, 0.0f, 0.0f};
        EXPECT_EQ(QvClipFn(clip_).setKeyframe(marker, "inputMatrix", frame, pose, linear, linear), kSuccess);
    }

    // The live solver at the frame, as a host plays it.
    QvStatus live(int frame) {
        core.setAbsoluteFrame(frame);
        return Quorvel::Scene::compute(solver, "startState");
    }

    Quorvel::Host::Interface& core;
    QvEntity solver{QvNull};

private:
    QvEntity clip_{QvNull};
};

// The recorded translation of the marker at the frame; false when the job has none for it.
inline bool recorded(const QvGravityFn& job, QvEntity marker, int frame, Vector3d& out) {
    std::vector<QvEntity> markers;
    std::vector<Matrix4d> matrices;
    if (job.getPoses(frame, markers, matrices) != kSuccess)
        return false;
    for (std::size_t i = 0; i < markers.size(); ++i)
        if (markers[i] == marker) {
            out = matrices[i].translation();
            return true;
        }
    return false;
}

} // namespace GravityTest
