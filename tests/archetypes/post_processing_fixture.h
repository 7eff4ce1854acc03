// What the post-processing tests share: a solver with markers assigned as a host assigns them, groups, rest poses
// written into frame 0 of the solver's animation buffer (where the rest reads look), and the solver's multipliers
// set to distinct values so that every product shows which multiplier it took. Needs a started core.
#pragma once

#include "foundation/registry/globals.h"
#include "records/membership_components.h"
#include "records/packed_buffer.h"
#include "records/solver.h"
#include "samples/packing.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/hierarchy.h"

#include <quorvel/math/matrix.h>
#include <quorvel/sample_records.h>

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

namespace QvTest {

class PostProcessing : public ::testing::Test {
protected:
    void SetUp() override {
        solver = Quorvel::Scene::create(kSolver, "solver");
        auto& multipliers = QvRegistry.get<QvSolverUIComponent>(solver);
        multipliers.linearDriveStiffness = 2.0f;
        multipliers.linearDriveDamping = 3.0f;
        multipliers.angularDriveStiffness = 5.0f;
        multipliers.angularDriveDamping = 7.0f;
        multipliers.linearLimitStiffness = 11.0f;
        multipliers.linearLimitDamping = 13.0f;
        multipliers.angularLimitStiffness = 17.0f;
        multipliers.angularLimitDamping = 19.0f;
        multipliers.linearConstraintStiffness = 23.0f;
        multipliers.linearConstraintDamping = 29.0f;
        multipliers.angularConstraintStiffness = 31.0f;
        multipliers.angularConstraintDamping = 37.0f;
    }
    void TearDown() override { Quorvel::Scene::clear(); }

    QvEntity member(QvArchetype kind, const std::string& name, QvEntity parent = QvNull) {
        const QvEntity entity = Quorvel::Scene::create(kind, name);
        if (parent != QvNull)
            Quorvel::Scene::setParent(entity, parent);
        EXPECT_EQ(Quorvel::Scene::assign(entity, solver), kSuccess);
        return entity;
    }
    QvEntity marker(const std::string& name, QvEntity parent = QvNull) { return member(kMarker, name, parent); }
    QvEntity group(const std::string& name) { return Quorvel::Scene::create(kGroup, name); }
    void join(QvEntity entity, QvEntity owner) { QvRegistry.get<QvGroupComponent>(entity).entity = owner; }

    // Every rest pose given so far, as frame 0 of the animation buffer.
    void rest(QvEntity entity, const Quorvel::Math::Matrix4<double>& matrix) {
        rests_[entity] = matrix;
        QvAnimationSample sample;
        for (const auto& [which, pose] : rests_)
            sample.transforms[which].matrix = pose;
        QvRegistry.get<QvAnimationBufferComponent>(solver).assign(0, Quorvel::Packing::pack(sample, nullptr),
                                                                  QvSampleState::kActive);
    }

    QvEntity solver{QvNull};

private:
    std::unordered_map<QvEntity, Quorvel::Math::Matrix4<double>> rests_;
};

} // namespace QvTest
