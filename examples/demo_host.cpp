// The example host: what an application embedding the core does, through the one public header. It starts the core
// with a host interface of its own, builds a character of sixteen markers (pelvis, spine, chest, head, arms, legs,
// hands and feet) with joint limits, and drives unless asked for a limp one, over a floor, and plays ten seconds at
// sixty frames a second: the character drops from a little above the floor and lands; driven, its drives hold it
// to its animated pose and it stands; limp, it falls and comes to rest. Once a second a status line gives the hip's
// height, the lowest point of any body, how far the hip drifted over the floor and the fastest body; then a
// summary, and the hip's recorded trajectory written as CSV (to the path given, or to the temporary folder).
#include "example_character.h"

#include <quorvel/quorvel.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace {

using Quorvel::Math::Matrix4;
using Quorvel::Math::Vector3;

using namespace ExampleCharacter;

// The lowest point of a body's shape at the marker's world matrix: a capsule's axis ends less its radius, a box's
// lowest corner. (The recorded bounds are a box around the shape in the world's axes, which lies lower than a
// capsule turned about its own axis: up to 0.41 of its radius.)
double lowestPoint(const Body& body, const Matrix4<double>& matrix) {
    std::vector<Vector3<double>> points;
    double radius = 0.0;
    if (body.box[0] > 0) {
        const double forward = body.box[2] > 20 ? body.box[2] * 0.1 : 0.0;
        for (int corner = 0; corner < 8; ++corner)
            points.push_back({(corner & 1 ? 0.5 : -0.5) * body.box[0], -body.box[1] * (corner & 2 ? 1.0 : 0.0),
                              forward + (corner & 4 ? 0.5 : -0.5) * body.box[2]});
    } else if (body.bone != 0) {
        radius = body.radius;
        const double toward = body.bone > 0 ? 1.0 : -1.0;
        const double end = std::abs(body.bone) > 2 * radius ? body.bone - toward * radius : toward * radius;
        points = {{0, toward * radius, 0}, {0, end, 0}};
    } else {
        radius = body.radius;
        points = {{-0.5 * body.across, 0, 0}, {0.5 * body.across, 0, 0}};
    }
    double lowest = 1e30;
    for (const Vector3<double>& point : points)
        lowest = std::min(lowest, matrix.transformPoint(point).y() - radius);
    return lowest;
}

// Ten seconds at sixty frames a second.
constexpr int kFrames = 600;
constexpr int kSubsteps = 4;
// A body slower than this is at rest (cm/s).
constexpr double kRestingSpeed = 2.0;

struct FrameRecord {
    int frame;
    Vector3<double> hip;
    // The lowest point of any body (cm above the floor), the fastest body's speed (cm/s) and name.
    double lowest;
    std::string lowestName;
    double fastest;
    std::string fastestName;
    int asleep;
    double milliseconds;
    // Kinetic and potential energy of every body, and what the springs hold: the contacts' and the joint limits'
    // past their stops (kg cm^2 / s^2).
    double energy;
    double elastic;
    // Of each compliantly touching body: how deep it lies and the normal impulse its contacts recorded.
    std::map<QvEntity, std::pair<double, double>> depths;
};

// What the energy and depth checks need of a body, read from the physics once its world exists: its mass, its
// centre of mass in the marker's frame and its inertia about the marker's axes (a primitive along a marker axis
// has its principal axes there), the stiffness of its contact spring against the rigid floor (per second squared,
// 0 for a rigid material), its joint's parent and the stiffness of the joint's limit springs (kg cm^2 / s^2 per
// radian squared: the marker's times the solver's, given per thousand).
struct BodyMass {
    const Body* shape{nullptr};
    double mass{0.0};
    Vector3<double> centerOfMass;
    Vector3<double> inertia;
    double stiffness{0.0};
    QvEntity parent{QvNull};
    double limitStiffness{0.0};
};

std::map<QvEntity, BodyMass> readMasses(Quorvel::Host::Interface& core, QvEntity solver,
                                        const std::vector<QvEntity>& markers) {
    std::map<QvEntity, BodyMass> masses;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const QvEntity marker = markers[i];
        BodyMass body;
        body.shape = &characterBodies()[i];
        body.mass = QvPhysicsGetMass(marker);
        body.centerOfMass = QvPhysicsGetCenterOfMass(marker, nullptr);
        body.inertia = QvPhysicsGetAngularMass(marker);
        // An acceleration spring: the marker's stiffness times the solver's scale, against the rigid default floor.
        const double stiffness = core.getScalar(marker, "contactStiffness");
        body.stiffness = stiffness > 0 ? stiffness * core.getScalar(solver, "contactStiffness") : 0.0;
        body.parent = i > 0 ? markers[0] : QvNull;
        for (std::size_t p = 0; p < i; ++p)
            if (body.shape->parent != nullptr && std::string(characterBodies()[p].name) == body.shape->parent)
                body.parent = markers[p];
        body.limitStiffness =
            1000.0 * core.getScalar(marker, "limitStiffness") * core.getScalar(solver, "angularLimitStiffness");
        masses[marker] = body;
    }
    return masses;
}

// What a joint's limit springs hold: half their stiffness times the square of how far the joint is past its twist
// and past its swing cone. The markers sit at their joints unturned, so the joint's frames are the markers' own and
// its rotation is the child's against the parent's; twist about X and swing split as the joint splits them.
double limitEnergy(const BodyMass& body, const Matrix4<double>& parent, const Matrix4<double>& child) {
    const auto q =
        Quorvel::Math::Quaternion<double>::fromMatrix(parent.rotationScaling().transposed() * child.rotationScaling());
    const double w = q.scalar(), x = q.vector().x();
    // q and -q are the same rotation: the twist's size is the same for both.
    const double twist = 2.0 * std::atan2(std::abs(x), std::abs(w));
    const double swing = 2.0 * std::acos(std::min(1.0, std::sqrt(w * w + x * x)));
    const double pastTwist = std::max(twist - body.shape->twist * kDegrees, 0.0);
    const double pastSwing = std::max(swing - body.shape->swing * kDegrees, 0.0);
    return 0.5 * body.limitStiffness * (pastTwist * pastTwist + pastSwing * pastSwing);
}

// The frame's simulation as the solver recorded it: the hip's output matrix, every body's lowest point and speed,
// and how many bodies sleep.
FrameRecord readFrame(QvEntity solver, QvEntity hip, int frame, double milliseconds,
                      const std::map<QvEntity, BodyMass>& masses, double gravity, int substeps) {
    FrameRecord record{frame, {}, 1e30, {}, 0.0, {}, 0, milliseconds, 0.0, 0.0, {}};
    const auto output = QvCurrentOutputSample(solver);
    if (const auto found = output->transforms.find(hip); found != output->transforms.end())
        record.hip = found->second.matrix.translation();
    const auto simulation = QvCurrentSimulationSample(solver);
    for (const auto& [entity, state] : simulation->rigidStates)
        record.asleep += state.sleeping ? 1 : 0;
    for (const auto& [entity, body] : simulation->transforms) {
        const auto found = masses.find(entity);
        if (found == masses.end())
            continue;
        const double lowest = lowestPoint(*found->second.shape, body.matrix);
        if (lowest < record.lowest) {
            record.lowest = lowest;
            record.lowestName = QvSceneGetName(entity);
        }
        const double speed = body.linearVelocity.length();
        if (speed > record.fastest) {
            record.fastest = speed;
            record.fastestName = QvSceneGetName(entity);
        }
        // The velocities are the centre of mass's; the inertia turns with the body.
        const BodyMass& mass = found->second;
        const Vector3<double> center = body.matrix.transformPoint(mass.centerOfMass);
        const Quorvel::Math::Matrix3<double> axes = body.matrix.rotationScaling();
        double rotational = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            const double spin = Quorvel::Math::dot(body.angularVelocity, axes[axis]);
            rotational += mass.inertia[axis] * spin * spin;
        }
        record.energy +=
            0.5 * mass.mass * body.linearVelocity.lengthSquared() + 0.5 * rotational + mass.mass * gravity * center.y();
        if (const auto parent = simulation->transforms.find(mass.parent); parent != simulation->transforms.end())
            record.elastic += limitEnergy(mass, parent->second.matrix, body.matrix);
        // Each floor point is a spring k m x along its normal, m the body's mass at the point (turning included),
        // x its depth; the body's deepest point bounds every x. A point that took an impulse J over a substep of h
        // carries J / h, which the spring carries at a depth J / (h k m).
        const double depth = std::max(-lowest, 0.0);
        const auto points = simulation->contacts.find(entity);
        if (mass.stiffness <= 0 || points == simulation->contacts.end())
            continue;
        double allowed = 0.0;
        for (const QvContactPointInfo& point : points->second) {
            if ((point.flags & 8u) == 0)
                continue;
            const Vector3<double> arm = Quorvel::Math::cross(point.position - center, point.normal);
            double turning = 0.0;
            for (int axis = 0; axis < 3; ++axis)
                turning += std::pow(Quorvel::Math::dot(arm, axes[axis]), 2) / mass.inertia[axis];
            const double atPoint = 1.0 / (1.0 / mass.mass + turning);
            record.elastic += 0.5 * mass.stiffness * atPoint * depth * depth;
            const double carried = std::abs(Quorvel::Math::dot(point.impulse, point.normal)) * substeps * 60.0;
            allowed = std::max(allowed, carried / (mass.stiffness * atPoint));
        }
        record.depths[entity] = {depth, allowed};
    }
    return record;
}

// How far the hip has moved over the floor since the first frame (cm).
double drift(const FrameRecord& first, const FrameRecord& record) {
    return std::hypot(record.hip.x() - first.hip.x(), record.hip.z() - first.hip.z());
}

bool writeTrajectory(const std::filesystem::path& path, const std::vector<FrameRecord>& records) {
    std::ofstream out(path);
    out << "frame,x,y,z,lowest,fastest,energy,elastic\n";
    for (const FrameRecord& record : records)
        out << record.frame << "," << record.hip.x() << "," << record.hip.y() << "," << record.hip.z() << ","
            << record.lowest << "," << record.fastest << "," << record.energy << "," << record.elastic << "\n";
    return static_cast<bool>(out);
}

} // namespace

// demo_host [--limp] [trajectory.csv]: driven, the character lands and stands; limp, it falls and comes to rest.
int main(int argc, char** argv) {
    bool driven = true;
    std::filesystem::path csv;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--limp")
            driven = false;
        else
            csv = argv[i];
    }
    std::cout << "Quorvel " << QvVersionString() << "\n";

    ExampleHost host;
    if (QvInit(&host, kIdle) != kSuccess) {
        std::cerr << "start-up failed\n";
        return 1;
    }
    Quorvel::Host::Interface* core = QvGetHostInterface();
    std::cout << "started with host \"" << core->getName() << "\"; " << QvSceneLs(kAny, true).size()
              << " default entities\n";

    // Sixty frames a second over a range that holds every frame played.
    core->setPlaybackRate(60);
    core->setPlaybackRange(0, kFrames, 0, kFrames);

    const QvEntity solver = QvSceneCreate(kSolver, "character", QvNull);
    core->setBoolean(solver, "floorEnabled", true, false);
    core->setInteger(solver, "substeps", kSubsteps, false);
    // Contacts are recorded, with the impulse each took, while the solver draws them.
    core->setBoolean(solver, "drawContacts", true, false);
    core->setInteger(solver, "positionIterations", 8, false);
    QvSetCurrentScene(solver);

    const std::vector<QvEntity> markers = buildCharacter(*core, solver, driven);
    const QvEntity hip = markers.front();
    std::cout << (driven ? "driven" : "limp") << " character: " << QvSceneFindMembers(solver, kMarker, false).size()
              << " markers under " << QvSceneGetName(QvSceneGetRoot(markers.back())) << ", floor at "
              << core->getLinear(solver, "floorHeight") << " cm, dropped from " << kDropHeight << " cm\n";

    // Each frame: the host moves its time, then pulls the solver's "startState", which steps the simulation.
    std::vector<FrameRecord> records;
    records.reserve(kFrames);
    std::map<QvEntity, BodyMass> masses;
    const double gravity = -core->getLinear3(solver, "gravity").y();
    for (int frame = 0; frame < kFrames; ++frame) {
        core->setAbsoluteFrame(frame);
        const auto start = std::chrono::steady_clock::now();
        if (QvCompute(solver, "startState") != kSuccess) {
            std::cerr << "frame " << frame << " failed\n";
            QvDestroy();
            return 1;
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        // The bodies exist once the first frame has built the world.
        if (masses.empty())
            masses = readMasses(*core, solver, markers);
        records.push_back(readFrame(solver, hip, frame, took.count(), masses, gravity, kSubsteps));
        QvMainNextFrame();

        const FrameRecord& record = records.back();
        if (frame % 60 == 0)
            std::cout << "frame " << std::setw(3) << frame << ": hip at " << std::fixed << std::setprecision(1)
                      << std::setw(6) << record.hip.y() << " cm, lowest point " << std::setw(5) << record.lowest
                      << " cm (" << record.lowestName << "), drift " << std::setw(5) << drift(records.front(), record)
                      << " cm, fastest " << std::setw(6) << record.fastest << " cm/s (" << record.fastestName << "), "
                      << record.asleep << "/" << markers.size() << " asleep, " << std::setprecision(3)
                      << record.milliseconds << " ms/frame\n"
                      << std::defaultfloat;
    }

    double total = 0.0;
    double lowest = records.front().lowest;
    for (const FrameRecord& record : records) {
        total += record.milliseconds;
        lowest = std::min(lowest, record.lowest);
    }
    const FrameRecord& last = records.back();
    std::cout << "simulated " << records.size() << " frames in " << std::fixed << std::setprecision(1) << total
              << " ms (" << std::setprecision(3) << total / records.size() << " ms/frame); hip from "
              << std::setprecision(1) << records.front().hip.y() << " to " << last.hip.y() << " cm, drift "
              << drift(records.front(), last) << " cm; lowest point " << lowest << " cm, fastest body at the end "
              << std::setprecision(2) << last.fastest << " cm/s\n"
              << std::defaultfloat;
    // At rest from six seconds on (falling over from standing takes two, a limp arm rocks on the floor for three
    // more): every body slower than kRestingSpeed in every frame.
    bool still = true;
    for (std::size_t i = 6 * 60; i < records.size(); ++i)
        still = still && records[i].fastest < kRestingSpeed;
    // Standing: the hip never far below the height the character stands at (it stood at 100 cm).
    bool standing = true;
    for (const FrameRecord& record : records)
        standing = standing && record.hip.y() > 90.0;
    // Resting on its contacts: from three seconds on, no body deeper than its spring gives for what it carries,
    // plus a centimetre.
    bool pressed = true;
    for (std::size_t i = 3 * 60; i < records.size(); ++i)
        for (const auto& [entity, depth] : records[i].depths)
            pressed = pressed && depth.first <= depth.second + 1.0;
    // From its first touch of the floor on, the energy of the bodies never rises from one frame to the next by
    // more than the contact springs held (the rounding of the recorded poses aside).
    std::size_t landed = 0;
    while (landed < records.size() && records[landed].lowest > 0.0)
        ++landed;
    int rises = 0;
    double largest = 0.0;
    int largestFrame = -1;
    for (std::size_t i = landed; i + 1 < records.size(); ++i) {
        const double excess =
            records[i + 1].energy - records[i].energy - records[i].elastic - 1e-6 * std::abs(records[i].energy);
        if (excess > 0) {
            ++rises;
            if (excess > largest) {
                largest = excess;
                largestFrame = records[i + 1].frame;
            }
        }
    }
    // Driven, the drives work on the character; only a limp one has nothing else to gain energy from.
    if (!driven && rises == 0)
        std::cout << "the energy never rose by more than the contacts held\n";
    else if (!driven)
        std::cout << "the energy rose by more than the contacts held in " << rises << " frames, at most by "
                  << largest / std::abs(records[landed].energy) << " of it (frame " << largestFrame << ")\n";
    if (!pressed)
        std::cout << "a body lies deeper than its contact spring gives\n";
    if (driven)
        std::cout << (still && standing ? "the character stands" : "the character did not stay up") << "\n";
    else
        std::cout << (still && pressed ? "the character rests" : "the character is still moving") << "\n";

    std::error_code error;
    if (csv.empty())
        csv = std::filesystem::temp_directory_path(error) / "quorvel_demo_hip.csv";
    if (!writeTrajectory(csv, records)) {
        std::cerr << "could not write " << csv.string() << "\n";
        QvDestroy();
        return 1;
    }
    std::cout << "hip trajectory written to " << csv.string() << "; the host was flushed " << host.flushes
              << " times\n";

    QvDestroy();
    std::cout << "shut down\n";
    return 0;
}
