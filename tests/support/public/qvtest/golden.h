// Golden trajectories: a scene's bodies hashed at fixed frames and held to the hashes committed beside the tests
// (tests/data/golden/<name>.txt, one "frame hash" line each). A change that claims to keep results bit for bit must
// keep them; one that changes results on purpose writes them anew, run with QV_GOLDEN_UPDATE=1, and says why in its
// commit.
#pragma once

#include "qvtest/files.h"

#include <quorvel/sample_records.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace QvTest {

// FNV-1a over the bytes of the values, in the order added: any bit of any value changes it.
class TrajectoryHash {
public:
    void add(double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (bits >> (8 * i)) & 0xffu;
            hash_ *= 0x100000001b3ull;
        }
    }
    // A body's pose and its linear and angular velocity.
    void add(const Quorvel::QvTransformComponent& body) {
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                add(body.matrix[column][row]);
        for (int axis = 0; axis < 3; ++axis) {
            add(body.linearVelocity[axis]);
            add(body.angularVelocity[axis]);
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_{0xcbf29ce484222325ull};
};

// Holds the hashes by frame to tests/data/golden/<name>.txt, or writes that file when QV_GOLDEN_UPDATE is set.
inline void expectGolden(const std::string& name, const std::map<int, std::uint64_t>& hashes) {
    const auto path = dataFile("golden/" + name + ".txt");
    std::ostringstream wanted;
    for (const auto& [frame, hash] : hashes)
        wanted << frame << " " << std::hex << hash << std::dec << "\n";
    if (std::getenv("QV_GOLDEN_UPDATE") != nullptr) {
        std::ofstream(path) << wanted.str();
        return;
    }
    std::ifstream file(path);
    ASSERT_TRUE(file) << "no golden trajectory at " << path << "; run with QV_GOLDEN_UPDATE=1 to write it";
    std::stringstream held;
    held << file.rdbuf();
    EXPECT_EQ(held.str(), wanted.str()) << "the trajectory of " << name << " changed; if on purpose, run with "
                                        << "QV_GOLDEN_UPDATE=1 and say why in the commit";
}

} // namespace QvTest
