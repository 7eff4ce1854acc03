// Reading an animation track into a job: its character, its gravity range, the per-frame curves its modules sum
// up to, and the records of the modules that act on one marker. Nothing of the world is touched here.
#include "physics/gravity/gravity_job.h"

#include "foundation/logging.h"
#include "physics/bullet/finite_checks.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/hierarchy.h"
#include "scene/host/host.h"
#include "scene/membership.h"
#include "scene/names.h"

#include <quorvel/host_interface.h>

#include <algorithm>
#include <cmath>
#include <spdlog/spdlog.h>
#include <string>
#include <utility>

namespace Quorvel::Gravity {

namespace {

// The eight module kinds' bits.
constexpr auto kModuleKinds = static_cast<QvArchetype>(0x3FC000000ull);

// The kind bits in the order they are tested; the first that matches decides.
constexpr std::pair<QvArchetype, ModuleKind> kKindOrder[] = {
    {kGravityStiffness, ModuleKind::kStiffness}, {kGravityRestore, ModuleKind::kRestore},
    {kGravityBlend, ModuleKind::kBlend},         {kGravityPin, ModuleKind::kPin},
    {kGravityMask, ModuleKind::kMask},           {kGravityForce, ModuleKind::kForce},
    {kGravityAttach, ModuleKind::kAttach},       {kGravityOverride, ModuleKind::kOverride},
};

// An entity property can still refer to something that no longer exists. Turning such a reference
// into QvNull here lets the later code test for a missing marker or target with one comparison.
QvEntity validOrNull(QvEntity entity) {
    return Scene::valid(entity) ? entity : QvNull;
}

// Fills out and returns true only for an enabled module with one of the table's kind bits. On
// false, out is left untouched and add skips the module without a warning.
bool readModule(const Host::Interface& host, QvEntity module, ModuleSetting& out) {
    const QvArchetype kind = Archetypes::archetype(module);
    const auto found = std::find_if(std::begin(kKindOrder), std::end(kKindOrder),
                                    [kind](const auto& entry) { return (kind & entry.first) != 0; });
    if (found == std::end(kKindOrder) || !host.getBoolean(module, "enabled"))
        return false;
    ModuleSetting m;
    m.kind = found->second;
    if (m.kind == ModuleKind::kForce) {
        // A force acts on one frame, so it is stored as a ranged module whose start and end are
        // equal. The early return keeps it away from the ranged, start, end and fade properties
        // read below for the other kinds.
        m.ranged = true;
        m.start = m.end = host.getInteger(module, "frame");
        m.value = host.getScalar(module, "strength");
        m.pivot = host.getLinear3(module, "position");
        m.direction = host.getScalar3(module, "direction");
        m.marker = validOrNull(host.getEntity(module, "marker"));
        out = m;
        return true;
    }
    m.ranged = host.getBoolean(module, "ranged");
    m.start = host.getInteger(module, "start");
    // An end before the start collapses to the start, so 20 to 10 becomes the single frame 20.
    // Unlike the track's own range, this is not refused, but add then drops a pin or attachment
    // that covers one frame.
    m.end = std::max(m.start, host.getInteger(module, "end"));
    // Masks take no fade: they are recorded with their first and last frame only, with no weight
    // curve.
    if (m.ranged && m.kind != ModuleKind::kMask) {
        const int fadeOut = host.getInteger(module, "fadeOut");
        const int fadeIn = host.getInteger(module, "fadeIn");
        std::tie(m.fadeIn, m.fadeOut) = QvGravityFn::fades(m.start, m.end, fadeIn, fadeOut);
    }
    // The kinds share fields, so a field has a meaning only together with kind: value is a
    // stiffness, a restore amount or a gravity factor, and mode comes from a different property
    // for a stiffness module than for a pin.
    switch (m.kind) {
    case ModuleKind::kStiffness:
        m.value = host.getScalar(module, "stiffness");
        m.dampingRatio = host.getScalar(module, "dampingRatio");
        m.mode = host.getEnum(module, "mode");
        break;
    case ModuleKind::kRestore:
        m.value = host.getScalar(module, "restore");
        break;
    case ModuleKind::kPin:
        m.value = host.getScalar(module, "stiffness");
        m.dampingRatio = host.getScalar(module, "dampingRatio");
        m.mode = host.getEnum(module, "pinTo");
        m.pivot = host.getLinear3(module, "pivot");
        m.worldTarget = host.getLinear3(module, "worldTarget");
        m.marker = validOrNull(host.getEntity(module, "marker"));
        break;
    case ModuleKind::kMask:
        m.marker = validOrNull(host.getEntity(module, "marker"));
        break;
    case ModuleKind::kAttach:
        m.value = host.getScalar(module, "stiffness");
        m.dampingRatio = host.getScalar(module, "dampingRatio");
        m.pivot = host.getLinear3(module, "pivot");
        m.target = validOrNull(host.getEntity(module, "target"));
        // The pivot on the target is stored in worldTarget, the field a pin uses for its target in
        // the world. The attach case in add copies it from there into targetPivot.
        m.worldTarget = host.getLinear3(module, "targetPivot");
        m.disableCollision = host.getBoolean(module, "disableCollision");
        m.marker = validOrNull(host.getEntity(module, "marker"));
        break;
    case ModuleKind::kOverride:
        m.value = host.getScalar(module, "gravity");
        break;
    // A blend module has no amount of its own; fillCurves uses just its weight. Forces have
    // already returned above.
    case ModuleKind::kBlend:
    case ModuleKind::kForce:
        break;
    }
    out = m;
    return true;
}

// What in a module the job cannot take, for the warning; empty when nothing.
std::string unusable(const ModuleSetting& m) {
    // Widening to 64 bits before subtracting keeps a span such as -2000000000 to 2000000000 from
    // overflowing. The + 1 counts both end frames. An unranged module passes here because it takes
    // the track's range, which add checks against the same limit.
    if (m.ranged && std::int64_t{m.end} - m.start + 1 > QvGravityFn::kMaxFrames)
        return "a range of more than " + std::to_string(QvGravityFn::kMaxFrames) + " frames";
    // This has to happen before fillCurves: there the values of all modules are summed, and a
    // single NaN would spread into the curves of each frame the module touches.
    if (!isBounded(m.value) || !isBounded(m.dampingRatio) || !isBounded(m.pivot) || !isBounded(m.worldTarget) ||
        !isBounded(m.direction))
        return "a value that is not finite or larger than " + std::to_string(kMaxMagnitude);
    return {};
}

void warn(QvEntity entity, const std::string& what) {
    Logging::get(QvLoggingName::kPhysicsSystem)
        ->warn("Gravity simulation: {} has {}; its track is not added", Scene::getName(entity), what);
}

// One value per frame of [s, e] when a fade is set, else none.
std::vector<float> weightCurve(const ModuleSetting& m, std::int32_t s, std::int32_t e) {
    std::vector<float> weights;
    if ((m.fadeIn <= 0 && m.fadeOut <= 0) || e < s)
        return weights;
    weights.reserve(std::size_t(std::int64_t{e} - s + 1));
    // Entry i belongs to frame s + i, so a reader has to subtract the record's first frame before
    // indexing.
    for (std::int32_t f = s; f <= e; ++f)
        weights.push_back(float(m.ranged ? moduleWeight(m, f) : 1.0));
    return weights;
}

} // namespace

// How strongly a module acts on frame f, from 0 to 1. An unranged module has weight 1 on each
// frame; a ranged one has 0 outside its range, and both end frames belong to the range.
double moduleWeight(const ModuleSetting& m, std::int32_t f) {
    if (!m.ranged)
        return 1.0;
    if (f < m.start || f > m.end)
        return 0.0;
    double w = 1.0;
    // Half-frame offsets: a fade of n frames never reaches exactly 0 or 1 inside it.
    if (m.fadeIn > 0)
        w = std::min(w, (double(f) - m.start + 0.5) / m.fadeIn);
    // The fade out mirrors the fade in, and where the two overlap the smaller weight wins. With
    // start 10, end 20, fadeIn 4 and fadeOut 2, frame 10 gets 0.5 / 4 = 0.125, frame 13 gets
    // 0.875, frame 14 is capped at 1, frame 19 gets 0.75 and frame 20 gets 0.25.
    if (m.fadeOut > 0)
        w = std::min(w, (double(m.end) - f + 0.5) / m.fadeOut);
    return w;
}

// Sums the modules into one value per frame, entry i standing for frame range.start + i. The range
// must not end before it starts, or the frame count is meaningless; add refuses such a track
// first. Markers play no part here: the curves hold for the whole range.
void fillCurves(Range& range, const std::vector<ModuleSetting>& modules) {
    const auto frames = std::size_t(std::int64_t{range.end} - range.start + 1);
    // These are the values of a frame no module touches: factors start at 1 and added amounts at
    // 0, so the loop below only has to overwrite what a module changes.
    range.relativeStiffness.assign(frames, 1.0f);
    range.restore.assign(frames, 0.0f);
    range.absoluteStiffness.assign(frames, 0.0f);
    range.blend.assign(frames, 0.0f);
    range.relativeDamping.assign(frames, 1.0f);
    range.absoluteDampingRatio.assign(frames, 1.0f);
    range.gravity.assign(frames, 1.0f);
    bool anyAbsolute = false;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto f = std::int32_t(range.start + std::int64_t(i));
        double weight = 0.0, sr = 0.0, dr = 0.0, sa = 0.0, da = 0.0, restore = 0.0, blend = 0.0, g = 0.0, gw = 0.0;
        for (const ModuleSetting& m : modules) {
            const double w = moduleWeight(m, f);
            // Written as a negated comparison so that a NaN weight is skipped as well as a zero
            // one.
            if (!(w > 0.0))
                continue;
            const double v = m.value * w;
            switch (m.kind) {
            case ModuleKind::kStiffness:
                // Both modes count towards the weight, so an absolute module also pushes the
                // relative stiffness aside. One at full weight leaves relative stiffness 0 and
                // absolute stiffness equal to its value.
                weight += w;
                if (m.mode == 1) {
                    sa += v;
                    // Damping ratios are summed weighted by stiffness, and dividing by sa below
                    // gives their mean. Stiffness 100 with ratio 1 and stiffness 300 with ratio 2
                    // give 700 / 400 = 1.75.
                    da += m.dampingRatio * v;
                } else {
                    sr += v;
                    dr += m.dampingRatio * v;
                }
                break;
            case ModuleKind::kRestore:
                restore += v;
                break;
            case ModuleKind::kBlend:
                // Overlapping blends take the strongest weight rather than the sum, which keeps
                // the curve from rising above 1.
                blend = std::max(blend, w);
                break;
            case ModuleKind::kOverride:
                g += v;
                gw += w;
                break;
            case ModuleKind::kPin:
            case ModuleKind::kMask:
            case ModuleKind::kForce:
            case ModuleKind::kAttach:
                break;
            }
        }
        if (weight > 0.0) {
            // What the modules leave uncovered stays at the neutral 1. A relative module of value
            // 0.5 at weight 0.25 gives 0.125 + 0.75 = 0.875. Once the weights reach 1 the rest is
            // 0 and overlapping modules simply add up.
            const double rest = std::max(1.0 - weight, 0.0);
            range.relativeStiffness[i] = float(sr + rest);
            range.relativeDamping[i] = float(dr + rest);
            range.absoluteStiffness[i] = float(sa);
            range.absoluteDampingRatio[i] = float(sa > 0.0 ? da / sa : 1.0);
        }
        anyAbsolute = anyAbsolute || sa > 0.0;
        range.restore[i] = float(restore);
        range.blend[i] = float(blend);
        // Gravity mixes the same way: an override of 0 at weight 0.5 leaves half of the normal
        // gravity.
        range.gravity[i] = float(std::max(1.0 - gw, 0.0) + g);
    }
    // Empty absolute curves are the sign, tested in createModules, that this range needs no
    // absolute drives.
    if (!anyAbsolute) {
        range.absoluteStiffness.clear();
        range.absoluteDampingRatio.clear();
    }
}

// Collects the root and the markers below it, parents before children. The root goes in whatever
// its kind, but a child that is not a marker is skipped together with everything under it.
void collectQuorvel(QvEntity root, std::vector<QvEntity>& out) {
    out.push_back(root);
    for (const QvEntity child : Scene::getChildren(root))
        if (Archetypes::isarchetype(child, kMarker))
            collectQuorvel(child, out);
}

} // namespace Quorvel::Gravity

using namespace Quorvel::Gravity;

QvStatus QvGravityFn::add(QvEntity track) {
    return impl_->add(track);
}

// Nothing is appended to the job until the track and all its modules have been read and checked,
// so a refused track leaves no partial records behind.
QvStatus QvGravityFn::Impl::add(QvEntity track) {
    // Bodies, joints and sampled keys are built from the ranges when the job begins, so a track
    // added later would have none.
    if (begun)
        return refuse(kFailure, "a track cannot be added once the job has begun");
    const Quorvel::Host::Interface* host = Quorvel::Host::getInterface();
    if (host == nullptr)
        return refuse(kIgnored, "there is no host to read " + describe(track) + " through");
    // Anything but an animation track has no gravity range to read (a solver's "gravity" is its vector).
    if (!Quorvel::Scene::valid(track) || !Quorvel::Archetypes::isarchetype(track, kAnimationTrack))
        return refuse(kIgnored, describe(track) + " is not an animation track");
    if (!host->getBoolean(track, "gravity"))
        return refuse(kIgnored, "the track " + describe(track) + " has \"gravity\" off");
    const QvEntity object = host->getEntity(track, "object");
    if (!Quorvel::Scene::valid(object))
        return refuse(kIgnored, "the \"object\" of the track " + describe(track) + " is not a valid entity");
    const std::int32_t start = host->getInteger(track, "gravityStart");
    const std::int32_t end = host->getInteger(track, "gravityEnd");
    // A range given the wrong way round is a mistake to show, not a single frame to simulate.
    if (end < start)
        return refuse(kIgnored, "the track " + describe(track) + " ends its gravity (\"gravityEnd\" " +
                                    std::to_string(end) + ") before it starts (\"gravityStart\" " +
                                    std::to_string(start) + ")");

    Range range;
    collectQuorvel(object, range.members);
    range.start = start;
    range.end = end;
    if (std::int64_t{range.end} - range.start + 1 > kMaxFrames) {
        warn(track, "a gravity range of more than " + std::to_string(kMaxFrames) + " frames");
        return kFailure;
    }

    std::vector<ModuleSetting> modules;
    for (const QvEntity module : Quorvel::Scene::findMembers(track, kModuleKinds, false)) {
        if (Quorvel::Scene::isRemoved(module))
            continue;
        ModuleSetting setting;
        if (!readModule(*host, module, setting))
            continue;
        // One unusable module rejects the whole track instead of being left out. Disabled and
        // removed modules were skipped before this test and cannot cause it.
        if (const std::string fault = unusable(setting); !fault.empty()) {
            warn(module, fault);
            return kFailure;
        }
        modules.push_back(setting);
    }
    fillCurves(range, modules);

    for (const ModuleSetting& m : modules) {
        // A module that acts on a marker is dropped silently when it names none, or one outside
        // the hierarchy of this track's object.
        if (m.marker == QvNull ||
            std::find(range.members.begin(), range.members.end(), m.marker) == range.members.end())
            continue;
        const std::int32_t s = m.ranged ? m.start : range.start;
        const std::int32_t e = m.ranged ? m.end : range.end;
        switch (m.kind) {
        case ModuleKind::kForce: {
            // The direction is normalised so that only the strength sets the size: direction (0,
            // 3, 4) with strength 10 has length 5 and gives (0, 6, 8). A direction of almost no
            // length is dropped, which avoids dividing by zero. The -1 means no body yet;
            // createModules fills it in.
            const double length = std::sqrt(Quorvel::Math::dot(m.direction, m.direction));
            if (length >= 1e-6)
                forces.push_back({m.marker, m.start, m.pivot, m.direction / length * m.value, -1});
            break;
        }
        case ModuleKind::kMask:
            masks.push_back({m.marker, s, e});
            break;
        case ModuleKind::kPin:
            // A pin needs at least two frames and a positive stiffness, otherwise no record is
            // made.
            if (s < e && m.value > 0.0) {
                Pin pin;
                pin.marker = m.marker;
                pin.first = s;
                pin.last = e;
                pin.pivot = m.pivot;
                pin.stiffness = float(m.value);
                pin.dampingRatio = float(m.dampingRatio);
                // Mode 0 follows the animation and mode 2 holds a target in the world; with
                // another mode both flags stay false.
                pin.followsAnimation = m.mode == 0;
                pin.worldTargetMode = m.mode == 2;
                pin.worldTarget = m.worldTarget;
                pin.weights = weightCurve(m, s, e);
                pins.push_back(std::move(pin));
            }
            break;
        case ModuleKind::kAttach:
            // The target must differ from the marker, but it need not belong to this track:
            // createModules looks for it among all the job's bodies.
            if (s < e && m.value > 0.0 && m.target != QvNull && m.target != m.marker) {
                Attachment attachment;
                attachment.marker = m.marker;
                attachment.target = m.target;
                attachment.first = s;
                attachment.last = e;
                attachment.pivot = m.pivot;
                attachment.targetPivot = m.worldTarget;
                attachment.stiffness = float(m.value);
                attachment.dampingRatio = float(m.dampingRatio);
                attachment.disableCollision = m.disableCollision;
                attachment.weights = weightCurve(m, s, e);
                attachments.push_back(std::move(attachment));
            }
            break;
        case ModuleKind::kStiffness:
        case ModuleKind::kRestore:
        case ModuleKind::kBlend:
        case ModuleKind::kOverride:
            break;
        }
    }
    // The position in this list is the range's identity: Body::range stores it as an index, so
    // entries must not be reordered or erased while bodies exist.
    ranges.push_back(std::move(range));
    return kSuccess;
}
