// Gathering the export scene from the registry and the host. Keys hold the animation as the solvers' tracks
// evaluate it, with the host's input matrix for markers that no track drives.
#include "io/fbx/fbx_export.h"

#include "foundation/logging.h"
#include "foundation/math/decompose.h"
#include "foundation/registry/globals.h"
#include "foundation/stopwatch.h"
#include "foundation/up_axis.h"
#include "io/geometry/shape_mesh.h"
#include "records/drawable.h"
#include "records/geometry_description.h"
#include "records/mesh_input.h"
#include "records/transform_records.h"
#include "samples/anim_system.h"
#include "scene/clip_fn.h"
#include "scene/entity_state.h"
#include "scene/hierarchy.h"
#include "scene/host/host.h"
#include "scene/listing.h"
#include "scene/membership.h"
#include "scene/names.h"
#include "scene/track_fn.h"

#include <quorvel/body_records.h>

#include <spdlog/logger.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace Quorvel::FBX {

namespace {

using Math::Matrix4;

// Every key costs at least its time and value in each of the six curves of its joint; more keys than that bound
// allows would make a file that binary FBX 7400 cannot hold, so they are refused before anything is allocated.
constexpr std::uint64_t kBytesPerKey = 6 * (sizeof(std::int64_t) + sizeof(float));
// A key takes 72 bytes under this bound, so the limit is 59652323 keys; a scene of 100 joints may
// then have at most 596523 frames.
constexpr std::uint64_t kMaxKeys = (std::uint64_t{1} << 32) / kBytesPerKey;

// Throws instead of returning null, so callers use the reference without a check of their own.
Host::Interface& host() {
    Host::Interface* interface = Host::getInterface();
    if (interface == nullptr)
        throw std::runtime_error("FBX export: no host interface is installed");
    return *interface;
}

// Keeps what follows the last path or namespace separator: "|group|rig:hand" gives "hand". An
// empty reference, or one that ends in a separator, falls back to the marker's scene name.
std::string sourceName(QvEntity entity) {
    std::string reference = host().getReference(entity, "sourceTransform");
    const std::size_t separator = reference.find_last_of("|:");
    if (separator != std::string::npos)
        reference.erase(0, separator + 1);
    return reference.empty() ? Scene::getName(entity) : reference;
}

// Not a number counts as below 0.
std::uint32_t channel255(float value) {
    // The negated test is what catches not a number, since every ordered comparison with it is
    // false; "value < 0" would let it through to lround.
    if (!(value >= 0.0f))
        return 0;
    if (value > 1.0f)
        return 255;
    // Halves round away from zero: 0.5 gives 127.5 and so 128. The tests above keep the result
    // within 0 to 255, which materialName needs for its two digits a channel.
    return static_cast<std::uint32_t>(std::lround(value * 255.0f));
}

// Hands out one material per distinct name, which means per colour after rounding to 8 bits a
// channel. Colours that differ only in alpha or below that rounding share a material, and it keeps
// the exact colour of the first marker that asked. The indices stay good because the list is only
// appended to; it is held by reference, so the scene must outlive the lookup.
class MaterialLookup {
public:
    explicit MaterialLookup(std::vector<Material>& materials) : materials_(materials) {}

    std::int32_t operator()(QvEntity marker) {
        QvColor color{0.1f, 0.1f, 0.1f, 1.0f};
        const auto* rigid = QvRegistry.try_get<QvRigidComponent>(marker);
        // A kinematic rigid gets the fixed dark grey whatever its colour component says; other
        // markers use their component, or the component's default value if they have none.
        if (rigid == nullptr || !rigid->kinematic) {
            const auto* component = QvRegistry.try_get<QvColorComponent>(marker);
            color = component != nullptr ? component->value : QvColorComponent{}.value;
        }
        const std::string name = materialName(color);
        // The size is read before the push below, so a new entry gets the index at which its
        // material is about to land. For a known name the argument is ignored and the old index
        // comes back.
        const auto [it, added] = indices_.try_emplace(name, static_cast<std::int32_t>(materials_.size()));
        if (added)
            materials_.push_back({name, color});
        return it->second;
    }

private:
    std::vector<Material>& materials_;
    std::unordered_map<std::string, std::int32_t> indices_;
};

// Bakes the marker's display shape into world space at the rest pose. A marker without a
// description, or whose shape has no vertices, adds nothing, so mesh and joint indices do not run
// in step and each mesh stores its joint. The joint must already be in scene.joints, because its
// worldMatrix is read from there.
void addMesh(FbxScene& scene, QvEntity marker, std::int32_t joint, const QvFBXExportOptions& options,
             MaterialLookup& materialOf) {
    const auto* description = QvRegistry.try_get<QvGeometryDescriptionComponent>(marker);
    if (description == nullptr)
        return;
    const auto* scale = QvRegistry.try_get<QvScaleComponent>(marker);
    const auto* pieces = QvRegistry.try_get<QvConvexMeshList>(marker);
    const QvMeshComponent shape = Geometry::ShapeFromDescription(*description, scale ? *scale : QvScaleComponent{},
                                                                 pieces ? *pieces : QvConvexMeshList{});
    if (shape.vertices.empty())
        return;
    const Matrix4<double>& world = scene.joints[static_cast<std::size_t>(joint)].worldMatrix;
    // Normals are directions and must not pick up the translation, so they are turned by the
    // rotation alone. That is enough because worldMatrix has had its scale removed, and it leaves
    // their length unchanged.
    const Math::Quaternion<double> turn = Math::rotation(world);
    Mesh mesh;
    mesh.name = sourceName(marker) + "_mesh";
    mesh.joint = joint;
    mesh.vertices.reserve(shape.vertices.size());
    for (const Math::Vector3<double>& p : shape.vertices) {
        const Math::Vector4<double> q = world * Math::Vector4<double>{p, 1.0};
        mesh.vertices.push_back(q.xyz() / q[3]);
    }
    mesh.normals.reserve(shape.normals.size());
    for (const Math::Vector3<double>& n : shape.normals)
        mesh.normals.push_back(turn.transformVector(n));
    mesh.indices.assign(shape.indices.begin(), shape.indices.end());
    // The lookup runs only when materials are wanted; otherwise the scene's material list stays
    // empty and the mesh carries -1.
    mesh.material = options.includeMaterials ? materialOf(marker) : -1;
    scene.meshes.push_back(std::move(mesh));
}

// The frames after start and up to end at which a key of an unmuted animation track's clip sits, clip start added.
void addClipKeyFrames(const std::vector<QvEntity>& solvers, std::int64_t start, std::int64_t end,
                      std::set<std::int64_t>& frames) {
    Host::Interface& source = host();
    for (QvEntity solver : solvers) {
        for (QvEntity track : Scene::findMembers(solver, kAnimationTrack, false)) {
            if (!Scene::valid(track) || Scene::isDefault(track) || source.getBoolean(track, "mute"))
                continue;
            for (QvEntity clip : QvTrackFn(track).ls()) {
                if (!Scene::valid(clip))
                    continue;
                const std::int64_t clipStart = source.getInteger(clip, "start");
                for (const double time : QvClipFn(clip).getKeyTimes("inputMatrix", QvNull)) {
                    // A time beyond any frame cannot land in the range; rounding it would not be defined.
                    if (!(std::abs(time) < 1e15))
                        continue;
                    // Key times count from the clip's start: a key at 9.6 in a clip that starts at
                    // 100 lands on frame 110.
                    const std::int64_t frame = std::llround(time) + clipStart;
                    // The start frame is left out because gather puts it in the set itself. Keys
                    // of several clips or tracks that round to the same frame collapse into one
                    // entry.
                    if (frame > start && frame <= end)
                        frames.insert(frame);
                }
            }
        }
    }
}

// A long export says how far it has come every few seconds, on the Scene channel, and how long it took once it
// said anything; a short one says nothing.
class ProgressLog {
public:
    ProgressLog(std::size_t frames, std::size_t joints) : frames_(frames), joints_(joints) {}
    // Not copyable, since the destructor writes the closing line and a copy would write it a
    // second time.
    ProgressLog(const ProgressLog&) = delete;
    ProgressLog& operator=(const ProgressLog&) = delete;
    // Runs when the last owner of the sampling state lets go. It reports done_ and not the planned
    // total, so sampling that stopped early is told as it was.
    ~ProgressLog() {
        if (told_)
            Logging::get(QvLoggingName::kScene)
                ->info("FBX export: {} frames of {} joints sampled in {:.1f} s", done_, joints_, clock_.ms() / 1000.0);
    }

    void frameDone() {
        ++done_;
        const double now = clock_.ms();
        // The wait is measured from the last message and not in frames: at 10 ms a frame a line
        // comes about every 300 frames.
        if (now - lastTold_ < kEveryMs)
            return;
        lastTold_ = now;
        told_ = true;
        Logging::get(QvLoggingName::kScene)
            ->info("FBX export: {} of {} frames sampled ({:.0f} %)", done_, frames_, 100.0 * double(done_) / frames_);
    }

private:
    static constexpr double kEveryMs = 3000.0;
    const Stopwatch clock_;
    std::size_t frames_;
    std::size_t joints_;
    std::size_t done_{0};
    double lastTold_{0.0};
    bool told_{false};
};

// Turns a short or empty range into an error that names the frame, where plain indexing would read
// past the end.
int rangeValue(const std::vector<int>& range, std::size_t index, const char* what) {
    if (range.size() <= index)
        throw std::out_of_range(std::string("FBX export: the host's playback range has no ") + what + " frame");
    return range[index];
}

} // namespace

// The default grey of 0.1 in each channel gives "qvColor_1A1A1A". Equal names are what make
// MaterialLookup share a material, so a change of precision here also changes how many materials
// are written.
std::string materialName(const QvColor& color) {
    char text[16];
    std::snprintf(text, sizeof(text), "%02X%02X%02X", channel255(color.r), channel255(color.g), channel255(color.b));
    return std::string("qvColor_") + text;
}

FbxScene gather(const QvFBXExportOptions& options) {
    // Not a number passes "fps <= 0.0" as false, hence the separate test for finite values.
    if (!std::isfinite(options.fps) || options.fps <= 0.0)
        throw std::invalid_argument("FBX export: fps must be a finite number above 0");
    FbxScene scene;
    scene.fps = options.fps;
    scene.zUp = isZAxisUp();
    scene.writeToLayer = options.writeToLayer;

    Host::Interface& source = host();
    std::unordered_map<QvEntity, std::int32_t> jointOf;
    MaterialLookup materialOf(scene.materials);
    const std::vector<QvEntity> solvers = Scene::ls(kSolver, false);
    for (QvEntity solver : solvers) {
        for (QvEntity marker : Scene::findMembers(solver, kMarker, false)) {
            Joint joint;
            joint.name = sourceName(marker);
            joint.entity = marker;
            joint.parentEntity = Scene::getParent(marker);
            joint.worldMatrix = Math::descaleMatrix(source.getMatrix(marker, "originMatrix"));
            const auto index = static_cast<std::int32_t>(scene.joints.size());
            jointOf[marker] = index;
            scene.joints.push_back(std::move(joint));
            // The joint has to be pushed first, as addMesh looks up its rest matrix by index.
            if (options.includeMeshes)
                addMesh(scene, marker, jointOf[marker], options, materialOf);
        }
    }
    // Parents are resolved in a second pass because a child may be listed before its parent, so
    // jointOf must be complete. A marker whose parent is not among the exported joints becomes a
    // root.
    for (Joint& joint : scene.joints) {
        const auto parent = jointOf.find(joint.parentEntity);
        if (joint.parentEntity != QvNull && parent != jointOf.end()) {
            joint.parent = parent->second;
            // Chosen so that parent world times local gives the joint's world again: with
            // translations only, a parent at x 10 and a child at x 12 give a local x of 2.
            joint.localMatrix =
                Math::invert(scene.joints[static_cast<std::size_t>(parent->second)].worldMatrix) * joint.worldMatrix;
        } else {
            joint.parent = -1;
            joint.localMatrix = joint.worldMatrix;
        }
    }

    const std::vector<int> range = source.getPlaybackRange();
    // Resolved even without animation, so -1 against a short range throws either way. The 64-bit
    // type keeps the length from overflowing: 0 to 2147483647 is 2147483648 frames, which is
    // refused below.
    const std::int64_t start = options.startFrame == -1 ? rangeValue(range, 2, "minimum") : options.startFrame;
    const std::int64_t end = options.endFrame == -1 ? rangeValue(range, 3, "maximum") : options.endFrame;
    // The frames would otherwise be silently dropped, and a file without animation look like a success.
    if (options.includeAnimation && end < start)
        throw std::invalid_argument("FBX export: the end frame " + std::to_string(end) + " is before the start frame " +
                                    std::to_string(start));
    // A still scene leaves here with frameCount 0 and no sampler. The return also guarantees at
    // least one joint for the division in checkKeys.
    if (!options.includeAnimation || scene.joints.empty())
        return scene;

    const std::int64_t frameCount = end - start + 1;
    // Also protects the narrowing below, of frameCount and of the frame offsets, to 32 bits.
    if (frameCount > std::numeric_limits<std::int32_t>::max())
        throw std::length_error("FBX export: the frame range is longer than a binary FBX file holds");
    auto checkKeys = [&](std::uint64_t sampled) {
        // Dividing the limit avoids multiplying frames by joints, a product that could wrap around
        // and pass.
        if (sampled > kMaxKeys / scene.joints.size())
            throw std::length_error("FBX export: " + std::to_string(sampled) + " frames of " +
                                    std::to_string(scene.joints.size()) +
                                    " joints are more keys than a binary FBX file holds");
    };
    // Seeded with the start frame, so every joint has a key there even if no clip has one in the
    // range.
    std::set<std::int64_t> frames{start};
    if (options.writeEveryFrame) {
        // Checked before the set is filled, so a huge range is refused without building it. For
        // clip keys the count is known only after they have been collected.
        checkKeys(static_cast<std::uint64_t>(frameCount));
        for (std::int64_t f = start + 1; f <= end; ++f)
            frames.insert(frames.end(), f);
    } else {
        addClipKeyFrames(solvers, start, end, frames);
        checkKeys(frames.size());
    }
    // The length of the whole range, not the number of keys: frames 1 to 100 with three key frames
    // still give 100.
    scene.frameCount = static_cast<std::int32_t>(frameCount);

    // What sampling a frame needs, copied out of the scene: the sampler outlives this call.
    struct Source {
        std::vector<QvEntity> solvers;
        std::vector<QvEntity> entities;
        std::vector<std::int32_t> parents;
        std::vector<Matrix4<double>> defaults;
        std::int64_t start{0};
        std::int32_t interpolation{0};
        std::shared_ptr<ProgressLog> progress;
        // Poses and frameMatrices are working storage reused from one frame to the next, so two
        // calls of the sampler must not overlap.
        AnimSystem::PoseMap poses;
        std::vector<Matrix4<double>> frameMatrices;
    };
    auto sampling = std::make_shared<Source>();
    sampling->solvers = solvers;
    for (const Joint& joint : scene.joints) {
        // Entities, parents and defaults follow the order of scene.joints, so one index means the
        // same joint in all of them and in the sampled keys.
        sampling->entities.push_back(joint.entity);
        sampling->parents.push_back(joint.parent);
        // Read once here, so a marker that gets no pose from its solver holds this same matrix at
        // every frame.
        sampling->defaults.push_back(Math::descaleMatrix(source.getMatrix(joint.entity, "inputMatrix")));
    }
    sampling->start = start;
    sampling->interpolation = options.writeEveryFrame ? 0 : 2;
    sampling->progress = std::make_shared<ProgressLog>(frames.size(), scene.joints.size());
    sampling->frameMatrices.resize(scene.joints.size());

    auto sampler = std::make_shared<KeySampler>();
    sampler->frames.reserve(frames.size());
    // The set iterates in ascending order, which gives the sorted list KeySampler promises. With a
    // start of 101, frame 110 is stored as 9.
    for (const std::int64_t f : frames)
        sampler->frames.push_back(static_cast<std::int32_t>(f - start));
    // Captures the shared pointer by value, so the state lives as long as the function does.
    // Sampling changes that state although the scene holds the sampler as const.
    sampler->sample = [sampling](std::int32_t frame, std::vector<Key>& keys) {
        Source& s = *sampling;
        s.progress->frameDone();
        const std::int64_t f = s.start + frame;
        s.poses.clear();
        for (QvEntity solver : s.solvers)
            AnimSystem::evaluate(solver, static_cast<int>(f), s.poses);
        // All matrices of the frame are settled before any key is made. A parent may have a higher
        // index than its child, so a single loop would combine the child with its parent's matrix
        // from the previous frame.
        for (std::size_t i = 0; i < s.entities.size(); ++i) {
            const auto posed = s.poses.find(s.entities[i]);
            s.frameMatrices[i] = posed != s.poses.end() ? posed->second : s.defaults[i];
        }
        // Each field of each key is overwritten below, so the caller can pass the same vector for
        // every frame.
        keys.resize(s.entities.size());
        for (std::size_t i = 0; i < s.entities.size(); ++i) {
            const std::int32_t parent = s.parents[i];
            keys[i].frame = frame;
            keys[i].interpolation = s.interpolation;
            keys[i].matrix = parent < 0
                                 ? s.frameMatrices[i]
                                 : Math::invert(s.frameMatrices[static_cast<std::size_t>(parent)]) * s.frameMatrices[i];
        }
    };
    scene.sampler = std::move(sampler);
    return scene;
}

// Leaves a scene without a sampler as it is.
void collectKeys(FbxScene& scene) {
    if (!scene.sampler)
        return;
    // Moving the pointer out empties the scene's own, so a second call returns at once and does
    // not append every key again. If no one else shares the sampler, it is released at the end of
    // this call.
    const std::shared_ptr<const KeySampler> sampler = std::move(scene.sampler);
    for (Joint& joint : scene.joints)
        joint.keys.reserve(sampler->frames.size());
    std::vector<Key> keys;
    for (const std::int32_t frame : sampler->frames) {
        sampler->sample(frame, keys);
        for (std::size_t i = 0; i < scene.joints.size() && i < keys.size(); ++i)
            scene.joints[i].keys.push_back(keys[i]);
    }
}

} // namespace Quorvel::FBX
