// The example host: what an application embedding the core does, through the one public header. It starts the core
// with a host interface of its own, builds a small rig (a solver with a chain of three markers), reads and writes
// marker properties through the host interface, lists the scene, prints the dependency graph as Graphviz text,
// steps a few frames and shuts down.
#include <quorvel/quorvel.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace {

// A host overrides what it owns; here only its name and the per-frame flush, the rest are the core's defaults.
class DemoHost final : public Quorvel::Host::Interface {
public:
    std::string getName() const override { return "DemoHost"; }
    QvStatus flush() override {
        ++flushes;
        return kSuccess;
    }
    int flushes{0};
};

// The dot file's counts, then its edges from or to the given entities that join two entities (those inside one
// entity only order its computation), with the node ids turned back into entity and property names.
void printDot(const std::filesystem::path& path, const std::vector<QvEntity>& entities) {
    std::ifstream in(path);
    std::cout << path.string() << ":\n";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# ", 0) == 0 &&
            (line.find(" vertices") != std::string::npos || line.find(" edges") != std::string::npos)) {
            std::cout << "  " << line.substr(2) << "\n";
            continue;
        }
        const auto arrow = line.find(" -> ");
        if (arrow == std::string::npos)
            continue;
        const auto [fromEntity, fromProperty] = QvPropertyGetPayload(std::stoull(line.substr(0, arrow)));
        const auto [toEntity, toProperty] = QvPropertyGetPayload(std::stoull(line.substr(arrow + 4)));
        const auto mine = [&](QvEntity entity) {
            return std::find(entities.begin(), entities.end(), entity) != entities.end();
        };
        if (fromEntity != toEntity && (mine(fromEntity) || mine(toEntity)))
            std::cout << "  " << QvSceneGetName(fromEntity) << "." << fromProperty << " -> " << QvSceneGetName(toEntity)
                      << "." << toProperty << "\n";
    }
}

} // namespace

int main() {
    std::cout << "Quorvel " << QvVersionString() << "\n";

    DemoHost host;
    if (QvInit(&host, kIdle) != kSuccess) {
        std::cerr << "start-up failed\n";
        return 1;
    }
    Quorvel::Host::Interface* core = QvGetHostInterface();
    std::cout << "started with host \"" << core->getName() << "\"; " << QvSceneLs(kAny, true).size()
              << " default entities\n";

    // A solver with a chain of three markers: each marker is a member of the solver and a child of the one before.
    const QvEntity solver = QvSceneCreate(kSolver, "rig", QvNull);
    const std::vector<std::string> names{"hip", "knee", "foot"};
    std::vector<QvEntity> markers;
    for (const auto& name : names) {
        const QvEntity marker = QvSceneCreate(kMarker, name, QvNull);
        QvSceneAssign(marker, solver);
        if (!markers.empty())
            QvSceneSetParent(marker, markers.back());
        markers.push_back(marker);
    }
    QvSetCurrentScene(solver);

    // Properties go through the host interface, as a host's own attribute editor would.
    core->setScalar(markers[2], "mass", 0.5, false);
    core->setField(markers[2], "inputType", "Animated", false);
    std::cout << "foot: mass " << core->getScalar(markers[2], "mass") << ", inputType \""
              << core->getField(markers[2], "inputType") << "\" (" << core->getEnum(markers[2], "inputType")
              << "), friction " << core->getScalar(markers[2], "friction") << "\n";

    std::cout << "scene:\n";
    for (const QvEntity entity : QvSceneLs(kAny, false))
        std::cout << "  " << QvGetArchetypeName(entity) << " " << QvSceneGetName(entity) << " at "
                  << QvSceneGetPath(entity) << "\n";
    std::cout << "members of rig: " << QvSceneFindMembers(solver, kMarker, false).size()
              << " markers; root of foot: " << QvSceneGetName(QvSceneGetRoot(markers[2])) << "\n";

    std::error_code error;
    const auto dot = std::filesystem::temp_directory_path(error) / "quorvel_demo_dependencies.dot";
    std::vector<QvEntity> rig = markers;
    rig.push_back(solver);
    if (QvSceneToDot(dot, kDependencyGraph) == kSuccess)
        printDot(dot, rig);
    else
        std::cout << "could not write " << dot.string() << "\n";
    std::filesystem::remove(dot, error);

    for (int frame = 0; frame < 3; ++frame)
        QvMainNextFrame();
    std::cout << "stepped 3 frames; the host was flushed " << host.flushes << " times\n";

    QvDestroy();
    std::cout << "shut down\n";
    return 0;
}
