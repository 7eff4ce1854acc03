// Arbitrary property writes, as a host or a script makes them, into a small scene of every kind that feeds the
// physics (a solver with a floor, two jointed markers in a group, a pin and a distance constraint), then a few
// frames: the host-state reads and the kinds' state computations take every value. Each input is a list of writes
// of five bytes: the entity, the property, and the value, either one of the hostile values or a double made from
// the next eight bytes. A non-finite pose or velocity in the simulated sample, a crash or a sanitizer report is a
// finding; refused values and warnings are not. Driven through the public interface, as a host drives the core.
#include <quorvel/quorvel.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <ostream>
#include <streambuf>
#include <string>

namespace {

using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c == traits_type::eof() ? traits_type::not_eof(c) : c; }
};

// The solver's "currentTime" is the host's time, so that setting the frame moves the simulation.
class ClockHost final : public Quorvel::Host::Interface {
public:
    double getTime(QvEntity entity, const std::string& name) const override {
        return name == "currentTime" ? getAbsoluteTime() : Interface::getTime(entity, name);
    }
};

[[noreturn]] void finding() {
    std::abort();
}

enum class Type { kScalar, kLinear, kLinear3, kScalar3, kAngular3, kInteger, kTranslation, kBasis };

struct Target {
    int role; // 0 solver, 1 group, 2 upper marker, 3 lower marker, 4 pin, 5 distance constraint
    const char* name;
    Type type;
};

constexpr Target kTargets[] = {
    {0, "substeps", Type::kInteger},
    {0, "timeMultiplier", Type::kScalar},
    {0, "sceneScale", Type::kScalar},
    {0, "gravity", Type::kLinear3},
    {0, "wind", Type::kLinear3},
    {0, "airDensity", Type::kScalar},
    {0, "fluidDensity", Type::kScalar},
    {0, "floorHeight", Type::kLinear},
    {0, "floorStiffness", Type::kScalar},
    {0, "floorDamping", Type::kScalar},
    {0, "contactStiffness", Type::kScalar},
    {0, "contactDamping", Type::kScalar},
    {0, "linearDriveStiffness", Type::kScalar},
    {0, "angularDriveDamping", Type::kScalar},
    {0, "angularLimitStiffness", Type::kScalar},
    {0, "linearConstraintStiffness", Type::kScalar},
    {0, "bounceThresholdVelocity", Type::kScalar},
    {0, "inputMatrix", Type::kTranslation},
    {1, "linearStiffness", Type::kScalar},
    {1, "angularDampingRatio", Type::kScalar},
    {2, "inputMatrix", Type::kTranslation},
    {2, "inputMatrix", Type::kBasis},
    {2, "mass", Type::kScalar},
    {2, "densityCustom", Type::kScalar},
    {2, "centerOfMass", Type::kScalar3},
    {2, "angularMass", Type::kScalar3},
    {3, "inputMatrix", Type::kTranslation},
    {3, "parentFrame", Type::kTranslation},
    {3, "childFrame", Type::kBasis},
    {3, "rotatePivot", Type::kLinear3},
    {3, "limitRange", Type::kAngular3},
    {3, "linearStiffness", Type::kScalar},
    {3, "angularStiffness", Type::kScalar},
    {3, "limitStiffness", Type::kScalar},
    {3, "contactStiffness", Type::kScalar},
    {3, "friction", Type::kScalar},
    {3, "restitution", Type::kScalar},
    {3, "linearDamping", Type::kScalar},
    {3, "shapeExtents", Type::kLinear3},
    {3, "shapeOffset", Type::kLinear3},
    {3, "shapeRotation", Type::kAngular3},
    {3, "shapeRadius", Type::kLinear},
    {3, "driveLinearAmount", Type::kScalar3},
    {4, "targetMatrix", Type::kTranslation},
    {4, "childFrame", Type::kBasis},
    {4, "linearStiffness", Type::kScalar},
    {4, "influence", Type::kScalar},
    {5, "maximum", Type::kScalar},
    {5, "scale", Type::kScalar},
    {5, "stiffness", Type::kScalar},
    {5, "childOffset", Type::kLinear3},
};

constexpr double kHostile[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               1e30,
                               -1e30,
                               1e300,
                               0.0,
                               1e-310,
                               -1.0,
                               1e9};

struct Scene6 {
    QvEntity entities[6]{};
};

Scene6 build() {
    Quorvel::Host::Interface& host = *QvGetHostInterface();
    Scene6 scene;
    QvEntity& solver = scene.entities[0];
    solver = QvSceneCreate(kSolver, "solver");
    host.setBoolean(solver, "floorEnabled", true, false);
    host.setInteger(solver, "substeps", 2, false);
    scene.entities[1] = QvSceneCreate(kGroup, "group");
    QvSceneAssign(scene.entities[1], solver);
    const double heights[] = {60.0, 40.0};
    for (int i = 0; i < 2; ++i) {
        const QvEntity marker = QvSceneCreate(kMarker, i == 0 ? "upper" : "lower");
        scene.entities[2 + i] = marker;
        QvSceneAssign(marker, solver);
        QvSceneAssign(marker, scene.entities[1]);
        const Matrix4d pose = Matrix4d::translation({0, heights[i], 0});
        host.setMatrix(marker, "inputMatrix", pose, false);
        host.setField(marker, "inputType", "Simulated", false);
    }
    QvSceneSetParent(scene.entities[3], scene.entities[2]);
    scene.entities[4] = QvSceneCreate(kPinConstraint, "pin");
    QvSceneAssign(scene.entities[4], solver);
    QvSceneConnect(scene.entities[3], "startState", scene.entities[4], "childMarker");
    scene.entities[5] = QvSceneCreate(kDistanceConstraint, "rod");
    QvSceneAssign(scene.entities[5], solver);
    QvSceneConnect(scene.entities[2], "startState", scene.entities[5], "parentMarker");
    QvSceneConnect(scene.entities[3], "startState", scene.entities[5], "childMarker");
    QvSetCurrentScene(solver);
    return scene;
}

void write(QvEntity entity, const Target& target, double v) {
    Quorvel::Host::Interface& host = *QvGetHostInterface();
    switch (target.type) {
    case Type::kScalar:
        host.setScalar(entity, target.name, v, false);
        break;
    case Type::kLinear:
        host.setLinear(entity, target.name, v, false);
        break;
    case Type::kLinear3:
        host.setLinear3(entity, target.name, {v, 1.0, v}, false);
        break;
    case Type::kScalar3:
        host.setScalar3(entity, target.name, {v, 1.0, v}, false);
        break;
    case Type::kAngular3:
        host.setAngular3(entity, target.name, QvEulerRotation{v, 0.5, v}, false);
        break;
    case Type::kInteger:
        host.setInteger(entity, target.name, std::isfinite(v) && std::abs(v) < 2e9 ? int(v) : int(v > 0 ? 1e9 : 0),
                        false);
        break;
    case Type::kTranslation: {
        Matrix4d m = host.getMatrix(entity, target.name);
        m[3] = {v, m[3].y(), v, 1.0};
        host.setMatrix(entity, target.name, m, false);
        break;
    }
    case Type::kBasis: {
        Matrix4d m = host.getMatrix(entity, target.name);
        m[1] = {m[1].x() * v, m[1].y() * v, m[1].z() * v, 0.0};
        host.setMatrix(entity, target.name, m, false);
        break;
    }
    }
}

bool finite(const Vector3d& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

void checkFrame(QvEntity solver) {
    const auto sample = QvCurrentSimulationSample(solver);
    if (sample == nullptr)
        return;
    for (const auto& [entity, record] : sample->transforms) {
        for (int c = 0; c < 4; ++c)
            if (!finite(record.matrix[c].xyz()) || !std::isfinite(record.matrix[c].w()))
                finding();
        if (!finite(record.linearVelocity) || !finite(record.angularVelocity))
            finding();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static NullBuffer nullBuffer;
    static std::ostream quiet(&nullBuffer);
    static ClockHost host;
    QvSetLoggingErrorStream(&quiet);
    QvSetLoggingOutStream(&quiet);
    if (QvInit(&host, kIdle) != kSuccess)
        std::abort();
    host.setPlaybackRate(60);
    host.setPlaybackRange(0, 100, 0, 100);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Scene6 scene = build();
    std::size_t at = 0;
    int writes = 0;
    while (at + 3 <= size && writes < 16) {
        const int role = data[at] % 6;
        const Target& target = kTargets[data[at + 1] % std::size(kTargets)];
        const std::uint8_t pick = data[at + 2];
        at += 3;
        double value = 0.0;
        if (pick < 200 || at + 8 > size) {
            value = kHostile[pick % std::size(kHostile)];
        } else {
            std::memcpy(&value, data + at, sizeof value);
            at += 8;
        }
        // Most writes go to the kind the property belongs to; some try it on another kind, which refuses it.
        const int entity = (pick & 1) ? role : target.role;
        // The host's getter throws for a property the entity lacks, as it is documented to; a write is refused.
        try {
            write(scene.entities[entity], target, value);
        } catch (const std::exception&) {
        }
        ++writes;
    }
    Quorvel::Host::Interface& host = *QvGetHostInterface();
    for (int frame = 0; frame <= 3; ++frame) {
        host.setAbsoluteFrame(frame);
        QvCompute(scene.entities[0], "startState");
        checkFrame(scene.entities[0]);
    }
    QvSceneClear();
    return 0;
}
