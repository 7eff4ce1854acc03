// Binary FBX export in two stages: gather reads the live scene into an export scene (one joint per marker of every
// solver but the default one, a skinned mesh per marker with a display shape, a colour material per distinct
// colour, keys over the frame range), and encode turns that scene into the bytes of an FBX 7400 document. The
// export scene is a value that lives for one export and owns all its records. Main thread only.
//
// Refused with an exception, before anything is written: fps that is not a finite number above 0 and, with
// animation asked for, an end frame before the start frame (std::invalid_argument), a frame option of -1 when the
// host's playback range lacks the value it stands for (std::out_of_range), and more keys or a larger document than
// a binary FBX file can hold (std::length_error). Sampling many frames logs its progress every few seconds.
#pragma once

#include <quorvel/fbx_options.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quorvel::FBX {

struct Key {
    // Relative to the first exported frame.
    std::int32_t frame{0};
    // Relative to the parent joint's matrix at the same frame; the world matrix for a root.
    Math::Matrix4<double> matrix;
    // 0 when every frame is written (linear keys), 2 for keys at clip key frames only.
    std::int32_t interpolation{0};
};

struct Joint {
    std::string name;
    std::int32_t parent{-1};
    // Rest transform relative to the parent joint; the world rest transform for a root.
    Math::Matrix4<double> localMatrix;
    std::vector<Key> keys;
    // World rest transform, scale removed.
    Math::Matrix4<double> worldMatrix;
    QvEntity entity{QvNull};
    QvEntity parentEntity{QvNull};
};

struct Mesh {
    std::string name;
    std::int32_t joint{-1};
    // World space at the rest pose.
    std::vector<Math::Vector3<double>> vertices;
    std::vector<Math::Vector3<double>> normals;
    std::vector<std::int32_t> indices;
    std::int32_t material{-1};
};

struct Material {
    std::string name;
    QvColor color;
};

// The keys of an export, not sampled yet: the frames (relative to the first exported frame, ascending) and how to
// sample one, every joint's key at it in joint order. encode samples them frame after frame and keeps only what the
// file holds of each key (its time and six curve values), so an export over many frames never holds the keys as
// matrices.
struct KeySampler {
    std::vector<std::int32_t> frames;
    std::function<void(std::int32_t frame, std::vector<Key>& keys)> sample;
};

struct PoseNode {
    std::int64_t id{0};
    Math::Matrix4<double> matrix;
};

struct FbxScene {
    double fps{24.0};
    // endFrame - startFrame + 1 when animation was gathered, else 0.
    std::int32_t frameCount{0};
    bool zUp{false};
    bool writeToLayer{true};
    std::vector<Joint> joints;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    // The keys gather leaves to be sampled; a scene whose joints hold their keys has none.
    std::shared_ptr<const KeySampler> sampler;
};

// Reads the registry and the host; changes nothing in the scene. The keys are sampled later, by encode (or
// collectKeys), from the same registry and host: the scene is encoded before either changes.
FbxScene gather(const QvFBXExportOptions& options);
// Samples the scene's keys into its joints and drops the sampler: every key held at once, for a reader of them.
void collectKeys(FbxScene& scene);
std::vector<std::uint8_t> encode(const FbxScene& scene);

// FBX time of a frame at fps: 46186158000 units a second, halves away from zero.
std::int64_t fbxTime(std::int64_t frame, double fps);
// The time mode the document's global settings give for a frame rate.
int timeMode(double fps);
// The lambert diffuse colour written for a display colour (alpha not used).
Math::Vector3<double> diffuseColor(const QvColor& color);
// "qvColor_" and the red, green and blue channels as two uppercase hexadecimal digits each.
std::string materialName(const QvColor& color);

} // namespace Quorvel::FBX
