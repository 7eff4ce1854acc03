// A minimal host: starts the core without a host interface of its own, steps a few frames, looks at the embedded
// resources and shuts down. Uses only the public header.
#include <quorvel/quorvel.h>

#include <cstdio>
#include <iostream>

namespace {
class DemoHost final : public Quorvel::Host::Interface {
public:
    std::string getName() const override { return "DemoHost"; }
    QvStatus flush() override {
        ++flushes;
        return kSuccess;
    }
    int flushes{0};
};
} // namespace

int main() {
    std::cout << "Quorvel " << QvVersionString() << "\n";

    DemoHost host;
    if (QvInit(&host, kIdle) != kSuccess) {
        std::cerr << "start-up failed\n";
        return 1;
    }
    std::cout << "started with host \"" << QvGetHostInterface()->getName() << "\", context state "
              << QvGetContextState() << "\n";

    for (int frame = 0; frame < 3; ++frame)
        QvMainNextFrame();
    std::cout << "stepped 3 frames; the host was flushed " << host.flushes << " times\n";

    const auto files = QvResourceList();
    std::cout << "embedded resources: " << files.size() << " files\n";
    for (const auto& name : files)
        std::cout << "  " << name << "\n";
    if (QvResourceHasFile("main.py"))
        std::cout << "main.py is " << QvResourceGetString("main.py").size() << " bytes\n";

    std::cout << "a second start-up is refused: " << (QvInit(nullptr, kIdle) == kFailure ? "yes" : "no") << "\n";
    QvDestroy();
    std::cout << "shut down; context state " << QvGetContextState() << " (64 = exiting)\n";
    return 0;
}
