// The example host: what an application embedding the core does, through the one public header. It starts the core
// with a host interface of its own, builds a character of sixteen capsule markers (hip, spine, chest, head, arms
// and legs) with joint limits and drives over a floor, and plays 200 frames: the character drops from a little
// above the floor, lands and, its drives holding it to its animated pose, stays up. One status line every 20
// frames, a summary, and the hip's recorded trajectory written as CSV (to the path given as the first argument, or
// to the temporary folder).
#include <quorvel/quorvel.h>

#include <algorithm>
#include <chrono>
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

// A host overrides what it owns; here its name, its clock and the per-frame flush, the rest are the core's
// defaults. The clock: every entity's "currentTime" is the host's time, the current frame over the playback rate.
class DemoHost final : public Quorvel::Host::Interface {
public:
    std::string getName() const override { return "DemoHost"; }
    double getTime(QvEntity entity, const std::string& name) const override {
        return name == "currentTime" ? getAbsoluteTime() : Interface::getTime(entity, name);
    }
    QvStatus flush() override {
        ++flushes;
        return kSuccess;
    }
    int flushes{0};
};

// One body of the character, in centimetres: where its joint with the parent sits, and its capsule, which hangs
// down from the joint (arms, legs) or stands up from it (spine, chest, head).
struct Body {
    const char* name;
    const char* parent;
    double x;
    double y;
    double length;
    double radius;
    bool up;
    // Twist and the two swings, in degrees.
    double twist;
    double swing;
};

const std::vector<Body>& characterBodies() {
    static const std::vector<Body> bodies{
        {"hip", nullptr, 0, 100, 8, 12, false, 0, 0},
        {"spine", "hip", 0, 108, 14, 10, true, 20, 25},
        {"chest", "spine", 0, 124, 16, 12, true, 20, 25},
        {"head", "chest", 0, 145, 10, 10, true, 45, 40},
        {"upperArmL", "chest", -20, 140, 26, 5, false, 60, 80},
        {"lowerArmL", "upperArmL", -20, 112, 24, 4, false, 10, 70},
        {"handL", "lowerArmL", -20, 86, 8, 4, false, 20, 40},
        {"upperArmR", "chest", 20, 140, 26, 5, false, 60, 80},
        {"lowerArmR", "upperArmR", 20, 112, 24, 4, false, 10, 70},
        {"handR", "lowerArmR", 20, 86, 8, 4, false, 20, 40},
        {"thighL", "hip", -9, 96, 40, 7, false, 20, 60},
        {"shinL", "thighL", -9, 52, 40, 5.5, false, 5, 60},
        {"footL", "shinL", -9, 8, 4, 4, false, 10, 30},
        {"thighR", "hip", 9, 96, 40, 7, false, 20, 60},
        {"shinR", "thighR", 9, 52, 40, 5.5, false, 5, 60},
        {"footR", "shinR", 9, 8, 4, 4, false, 10, 30},
    };
    return bodies;
}

constexpr double kDropHeight = 20.0;
constexpr double kDegrees = 3.14159265358979323846 / 180.0;
constexpr int kFrames = 200;

// The character's markers in the order of characterBodies(), members of the solver, each parented to its parent.
std::vector<QvEntity> buildCharacter(Quorvel::Host::Interface& core, QvEntity solver) {
    std::vector<QvEntity> markers;
    std::map<std::string, QvEntity> byName;
    for (const Body& body : characterBodies()) {
        const QvEntity marker = QvSceneCreate(kMarker, body.name, QvNull);
        QvSceneAssign(marker, solver);
        if (body.parent != nullptr)
            QvSceneSetParent(marker, byName.at(body.parent));
        byName[body.name] = marker;

        // The animated pose: the character standing, lifted above the floor by the drop height.
        const Matrix4<double> pose = Matrix4<double>::translation(Vector3<double>(body.x, body.y + kDropHeight, 0));
        core.setMatrix(marker, "inputMatrix", pose, false);
        core.setMatrix(marker, "restMatrix", pose, false);

        core.setField(marker, "shapeType", "Capsule", false);
        core.setLinear(marker, "shapeLength", body.length, false);
        core.setLinear(marker, "shapeRadius", body.radius, false);
        const double half = (body.length * 0.5 + body.radius) * (body.up ? 1.0 : -1.0);
        core.setLinear3(marker, "shapeOffset", Vector3<double>(0, body.parent != nullptr ? half : 0.0, 0), false);
        core.setField(marker, "inputType", "Simulated", false);

        // Limits and drives on every joint; the hip is the root and has no parent to hold it.
        if (body.parent != nullptr) {
            core.setAngular3(
                marker, "limitRange",
                QvEulerRotation{Vector3<double>(body.twist * kDegrees, body.swing * kDegrees, body.swing * kDegrees)},
                false);
            core.setScalar(marker, "angularStiffness", 10000.0, false);
            core.setScalar(marker, "angularDampingRatio", 1.0, false);
        }
        markers.push_back(marker);
    }
    return markers;
}

struct FrameRecord {
    int frame;
    Vector3<double> hip;
    int asleep;
    double milliseconds;
};

// The frame's simulation as the solver recorded it: the hip's output matrix and how many bodies sleep.
FrameRecord readFrame(QvEntity solver, QvEntity hip, int frame, double milliseconds) {
    FrameRecord record{frame, {}, 0, milliseconds};
    const auto output = QvCurrentOutputSample(solver);
    if (const auto found = output->transforms.find(hip); found != output->transforms.end())
        record.hip = found->second.matrix.translation();
    for (const auto& [entity, state] : QvCurrentSimulationSample(solver)->rigidStates)
        record.asleep += state.sleeping ? 1 : 0;
    return record;
}

bool writeTrajectory(const std::filesystem::path& path, const std::vector<FrameRecord>& records) {
    std::ofstream out(path);
    out << "frame,x,y,z\n";
    for (const FrameRecord& record : records)
        out << record.frame << "," << record.hip.x() << "," << record.hip.y() << "," << record.hip.z() << "\n";
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    std::cout << "Quorvel " << QvVersionString() << "\n";

    DemoHost host;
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
    core->setInteger(solver, "substeps", 4, false);
    core->setInteger(solver, "positionIterations", 8, false);
    QvSetCurrentScene(solver);

    const std::vector<QvEntity> markers = buildCharacter(*core, solver);
    const QvEntity hip = markers.front();
    std::cout << "character: " << QvSceneFindMembers(solver, kMarker, false).size() << " markers under "
              << QvSceneGetName(QvSceneGetRoot(markers.back())) << ", floor at "
              << core->getLinear(solver, "floorHeight") << " cm\n";

    // Each frame: the host moves its time, then pulls the solver's "startState", which steps the simulation.
    std::vector<FrameRecord> records;
    records.reserve(kFrames);
    for (int frame = 0; frame < kFrames; ++frame) {
        core->setAbsoluteFrame(frame);
        const auto start = std::chrono::steady_clock::now();
        if (QvCompute(solver, "startState") != kSuccess) {
            std::cerr << "frame " << frame << " failed\n";
            QvDestroy();
            return 1;
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        records.push_back(readFrame(solver, hip, frame, took.count()));
        QvMainNextFrame();

        const FrameRecord& record = records.back();
        if (frame % 20 == 0)
            std::cout << "frame " << std::setw(3) << frame << ": hip at " << std::fixed << std::setprecision(1)
                      << std::setw(6) << record.hip.y() << " cm, " << record.asleep << "/" << markers.size()
                      << " asleep, " << std::setprecision(3) << record.milliseconds << " ms/frame\n"
                      << std::defaultfloat;
    }

    double total = 0.0;
    double lowest = records.front().hip.y();
    for (const FrameRecord& record : records) {
        total += record.milliseconds;
        lowest = std::min(lowest, record.hip.y());
    }
    std::cout << "simulated " << records.size() << " frames in " << std::fixed << std::setprecision(1) << total
              << " ms (" << std::setprecision(3) << total / records.size() << " ms/frame); hip from "
              << std::setprecision(1) << records.front().hip.y() << " to " << records.back().hip.y() << " cm, lowest "
              << lowest << " cm\n"
              << std::defaultfloat;

    std::error_code error;
    const std::filesystem::path csv = argc > 1 ? std::filesystem::path(argv[1])
                                               : std::filesystem::temp_directory_path(error) / "quorvel_demo_hip.csv";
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
