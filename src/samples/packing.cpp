#include "samples/packing.h"

#include "foundation/math/interpolate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quorvel::Packing {

namespace {

using Math::Matrix4d;
using Math::Vector3d;

constexpr double kVelocityThreshold = 1e-14;
// The extras are floats, and so is their threshold: a value written as 1e-5f moves.
constexpr float kExtrasThreshold = 1e-5f;
constexpr double kOrthonormalTolerance = 1e-5;
constexpr std::size_t kMaxContactsPerEntity = std::numeric_limits<std::uint16_t>::max();
constexpr double kFloatRange = std::numeric_limits<float>::max();

template <class T> bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Made at compile time: copying it costs no loop (and no mispredicted branch at its end) per record written.
constexpr Matrix4d kIdentity{};

bool isIdentity(const Matrix4d& matrix) {
    return std::memcmp(matrix.data(), kIdentity.data(), sizeof(double) * 16) == 0;
}

// The key lists one pack call has seen: those of the previous payload's tables, the main ones first, then each list
// it built, so that equal lists come out as one object. Every previous table is seeded, not only the main ones, so
// that a table over entities of its own (the constraints', the centres of mass) is shared too while it does not
// change. A payload has few tables, hence a fixed array.
class KeyPool {
public:
    void seed(const QvSharedKeys& keys) {
        if (keys && count_ < lists_.size())
            lists_[count_++] = keys;
    }

    QvSharedKeys share(const QvKeyList& keys) {
        for (std::size_t i = 0; i < count_; ++i)
            if (*lists_[i] == keys)
                return lists_[i];
        QvSharedKeys made = std::make_shared<const QvKeyList>(keys);
        if (count_ < lists_.size())
            lists_[count_++] = made;
        return made;
    }

private:
    std::array<QvSharedKeys, 16> lists_;
    std::size_t count_{0};
};

// The ascending order of a table's keys, remembered for the last few key sequences its iteration gave: a table
// refilled in place iterates in the same order frame after frame, and sorting it again (a mispredicted branch per
// comparison) would cost more than the rest of its packing.
class OrderCache {
public:
    // The positions in the iterated sequence, taken in ascending order of their keys.
    const std::vector<std::uint32_t>& order(const QvKeyList& iterated) {
        for (Slot& slot : slots_)
            if (slot.keys == iterated) {
                slot.lastUse = ++uses_;
                return slot.order;
            }
        Slot& victim = *std::min_element(slots_.begin(), slots_.end(),
                                         [](const Slot& a, const Slot& b) { return a.lastUse < b.lastUse; });
        victim.keys = iterated;
        victim.order.resize(iterated.size());
        std::iota(victim.order.begin(), victim.order.end(), 0u);
        std::sort(victim.order.begin(), victim.order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return iterated[a] < iterated[b]; });
        victim.lastUse = ++uses_;
        return victim.order;
    }

private:
    struct Slot {
        QvKeyList keys;
        std::vector<std::uint32_t> order;
        std::uint64_t lastUse{0};
    };
    // One per table a frame packs of this record kind (the transform tables of three sample kinds, for one).
    std::array<Slot, 8> slots_;
    std::uint64_t uses_{0};
};

// A table's entries by ascending key, pointing into the table; reused between calls on the thread.
template <class Record>
const std::vector<std::pair<QvEntity, const Record*>>& sortedEntries(const QvSampleTable<Record>& table) {
    thread_local std::vector<std::pair<QvEntity, const Record*>> entries;
    thread_local QvKeyList iterated;
    thread_local std::vector<const Record*> records;
    thread_local OrderCache cache;
    iterated.clear();
    records.clear();
    iterated.reserve(table.size());
    records.reserve(table.size());
    for (const auto& [entity, record] : table) {
        iterated.push_back(entity);
        records.push_back(&record);
    }
    entries.clear();
    entries.reserve(table.size());
    for (const std::uint32_t i : cache.order(iterated))
        entries.emplace_back(iterated[i], records[i]);
    return entries;
}

template <class Entries> const QvKeyList& keysOf(const Entries& entries) {
    thread_local QvKeyList keys;
    keys.clear();
    keys.reserve(entries.size());
    for (const auto& entry : entries)
        keys.push_back(entry.first);
    return keys;
}

template <class Table> QvSharedKeys keysIn(const std::shared_ptr<const Table>& table) {
    return table ? table->keys : nullptr;
}

template <class Map> std::vector<typename Map::node_type>& spareNodes() {
    thread_local std::vector<typename Map::node_type> spare;
    return spare;
}

// Refills a table in place: the nodes of its old entries are taken out and reused for the new ones, so a table that
// keeps its size is refilled without allocating, and it is sized once for the new count. A slot holds whatever the
// reused node held; the caller overwrites it whole.
template <class Map> class Refill {
public:
    Refill(Map& map, std::size_t count) : map_(map), spare_(spareNodes<Map>()) {
        spare_.reserve(map_.size());
        while (!map_.empty())
            spare_.push_back(map_.extract(map_.begin()));
        map_.reserve(count);
    }
    ~Refill() { spare_.clear(); }
    Refill(const Refill&) = delete;
    Refill& operator=(const Refill&) = delete;

    typename Map::mapped_type& slot(QvEntity key) {
        if (spare_.empty())
            return map_.try_emplace(key).first->second;
        typename Map::node_type node = std::move(spare_.back());
        spare_.pop_back();
        node.key() = key;
        return map_.insert(std::move(node)).position->second;
    }

private:
    Map& map_;
    std::vector<typename Map::node_type>& spare_;
};

template <class Record>
std::shared_ptr<const QvPackedTable<Record>> packTable(const QvSampleTable<Record>& table,
                                                       const std::shared_ptr<const QvPackedTable<Record>>& previous,
                                                       KeyPool& pool) {
    if (table.empty())
        return nullptr;
    const auto& entries = sortedEntries(table);
    thread_local std::vector<Record> values;
    values.clear();
    values.reserve(entries.size());
    for (const auto& entry : entries)
        values.push_back(*entry.second);
    QvSharedKeys keys = pool.share(keysOf(entries));
    if (previous && previous->keys == keys && sameBytes(previous->values, values))
        return previous;
    auto packed = std::make_shared<QvPackedTable<Record>>();
    packed->keys = std::move(keys);
    packed->values = values;
    return packed;
}

template <class Record>
void unpackTable(const std::shared_ptr<const QvPackedTable<Record>>& packed, QvSampleTable<Record>& table) {
    if (!packed) {
        table.clear();
        return;
    }
    const QvKeyList& keys = *packed->keys;
    Refill refill(table, keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        refill.slot(keys[i]) = packed->values[i];
}

// Below the threshold counts as still; not a number counts as moving.
template <class T> bool moves(T value, T threshold) {
    return !(std::abs(value) < threshold);
}

bool recordMoves(const QvTransformComponent& record) {
    for (int axis = 0; axis < 3; ++axis)
        if (moves(record.linearVelocity[axis], kVelocityThreshold) ||
            moves(record.angularVelocity[axis], kVelocityThreshold))
            return true;
    for (const float extra : record.motionExtras)
        if (moves(extra, kExtrasThreshold))
            return true;
    return false;
}

bool fitsFloat(const Vector3d& values) {
    return std::abs(values[0]) <= kFloatRange && std::abs(values[1]) <= kFloatRange &&
           std::abs(values[2]) <= kFloatRange;
}

// A pure rotation and translation with no previous matrix, whose values single precision can hold. Anything else
// (scale, shear, mirroring, a projective row, a previous matrix, values out of float range or not numbers) is kept
// whole, so that nothing but rounding is lost.
bool isCompact(const QvTransformComponent& record) {
    if (!isIdentity(record.previousMatrix))
        return false;
    const Matrix4d& m = record.matrix;
    if (m[0][3] != 0.0 || m[1][3] != 0.0 || m[2][3] != 0.0 || m[3][3] != 1.0)
        return false;
    // Spelled out column by column: the loops over a copied array made the test over a quarter longer. A number that is
    // not one fails every comparison below.
    const Vector3d c0 = m[0].xyz(), c1 = m[1].xyz(), c2 = m[2].xyz();
    const auto unit = [](const Vector3d& c) { return std::abs(Math::dot(c, c) - 1.0) <= kOrthonormalTolerance; };
    const auto square = [](const Vector3d& a, const Vector3d& b) {
        return std::abs(Math::dot(a, b)) <= kOrthonormalTolerance;
    };
    if (!(unit(c0) && unit(c1) && unit(c2) && square(c0, c1) && square(c0, c2) && square(c1, c2)))
        return false;
    if (!(Math::dot(c0, Math::cross(c1, c2)) > 0.0))
        return false;
    return fitsFloat(m.translation()) && fitsFloat(record.linearVelocity) && fitsFloat(record.angularVelocity);
}

// The rotation's quaternion by the standard conversion in double precision, normalised before rounding.
QvPackedPose packPose(const Matrix4d& m) {
    // m[column][row]: mRC below is row R, column C.
    const double m00 = m[0][0], m01 = m[1][0], m02 = m[2][0];
    const double m10 = m[0][1], m11 = m[1][1], m12 = m[2][1];
    const double m20 = m[0][2], m21 = m[1][2], m22 = m[2][2];
    double x, y, z, w;
    const double trace = m00 + m11 + m22;
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    const double length = std::sqrt(x * x + y * y + z * z + w * w);
    QvPackedPose pose;
    const Vector3d t = m.translation();
    pose.translation = {static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2])};
    pose.rotation = {static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length),
                     static_cast<float>(w / length)};
    return pose;
}

Matrix4d poseMatrix(const QvPackedPose& pose) {
    const double x = pose.rotation[0], y = pose.rotation[1], z = pose.rotation[2], w = pose.rotation[3];
    return {{1.0 - 2.0 * (y * y + z * z), 2.0 * (x * y + z * w), 2.0 * (x * z - y * w), 0.0},
            {2.0 * (x * y - z * w), 1.0 - 2.0 * (x * x + z * z), 2.0 * (y * z + x * w), 0.0},
            {2.0 * (x * z + y * w), 2.0 * (y * z - x * w), 1.0 - 2.0 * (x * x + y * y), 0.0},
            {pose.translation[0], pose.translation[1], pose.translation[2], 1.0}};
}

std::array<float, 3> toFloats(const Vector3d& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

Vector3d toDoubles(const std::array<float, 3>& v) {
    return {v[0], v[1], v[2]};
}

QvPackedMotion packMotion(const QvTransformComponent& record) {
    return {toFloats(record.linearVelocity), toFloats(record.angularVelocity), record.motionExtras};
}

// writeCompact but for the previous matrix, for a record that already holds the identity there: a compact record
// being settled, which is compact only with that identity.
void writeCompactOverIdentity(const QvPackedPose& pose, const QvPackedMotion* motion, QvTransformComponent& record) {
    record.matrix = poseMatrix(pose);
    if (motion != nullptr) {
        record.linearVelocity = toDoubles(motion->linearVelocity);
        record.angularVelocity = toDoubles(motion->angularVelocity);
        record.motionExtras = motion->motionExtras;
    } else {
        record.linearVelocity = Vector3d{};
        record.angularVelocity = Vector3d{};
        record.motionExtras = {};
    }
}

// Overwrites every field of the record with what a compact pose and its motion (none in a table without any) come
// back as; in place, as a fresh record built and copied over would cost a second pass over it.
void writeCompact(const QvPackedPose& pose, const QvPackedMotion* motion, QvTransformComponent& record) {
    record.previousMatrix = kIdentity;
    writeCompactOverIdentity(pose, motion, record);
}

// settling: the table is the caller's to change, and each compact record is written over with what unpacking gives
// back right after it is packed (a record kept whole comes back as it is). What is returned, the new table or the
// previous one, holds the same bytes, so settling from either is the same.
std::shared_ptr<const QvPackedTransforms> packTransforms(const QvSampleTable<QvTransformComponent>& table,
                                                         const std::shared_ptr<const QvPackedTransforms>& previous,
                                                         KeyPool& pool, bool settling = false) {
    if (table.empty())
        return nullptr;
    const auto& entries = sortedEntries(table);
    const std::size_t count = entries.size();
    // hasMotion, over the entries at hand rather than through the table's nodes.
    const bool moving =
        std::any_of(entries.begin(), entries.end(), [](const auto& entry) { return recordMoves(*entry.second); });
    // Written straight into the new table: a scratch copy would be one more array per frame to bring into the cache.
    auto packed = std::make_shared<QvPackedTransforms>();
    std::vector<QvPackedPose>& poses = packed->poses;
    std::vector<QvPackedMotion>& motions = packed->motions;
    std::vector<std::pair<std::uint32_t, QvTransformComponent>>& records = packed->records;
    poses.reserve(count);
    if (moving)
        motions.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const QvTransformComponent& record = *entries[i].second;
        if (!isCompact(record)) {
            records.emplace_back(static_cast<std::uint32_t>(i), record);
            poses.emplace_back();
            if (moving)
                motions.emplace_back();
            continue;
        }
        poses.push_back(packPose(record.matrix));
        if (moving)
            motions.push_back(packMotion(record));
        if (settling)
            writeCompactOverIdentity(poses.back(), moving ? &motions.back() : nullptr,
                                     const_cast<QvTransformComponent&>(record));
    }
    QvSharedKeys keys = pool.share(keysOf(entries));
    if (previous && previous->keys == keys && previous->records.empty() && records.empty() &&
        sameBytes(previous->poses, poses) && sameBytes(previous->motions, motions))
        return previous;
    packed->keys = std::move(keys);
    return packed;
}

// Writes each record the packed table gives back over the record slotOf(key) returns, key by key.
template <class SlotOf> void writeTransforms(const QvPackedTransforms& packed, SlotOf&& slotOf) {
    const QvKeyList& keys = *packed.keys;
    const bool moving = !packed.motions.empty();
    std::size_t whole = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        QvTransformComponent& record = slotOf(keys[i]);
        if (whole < packed.records.size() && packed.records[whole].first == i) {
            record = packed.records[whole++].second;
            continue;
        }
        writeCompact(packed.poses[i], moving ? &packed.motions[i] : nullptr, record);
    }
}

void unpackTransforms(const std::shared_ptr<const QvPackedTransforms>& packed,
                      QvSampleTable<QvTransformComponent>& table) {
    if (!packed) {
        table.clear();
        return;
    }
    Refill refill(table, packed->keys->size());
    writeTransforms(*packed, [&](QvEntity key) -> QvTransformComponent& { return refill.slot(key); });
}

QvPackedContactPoint packContact(const QvContactPointInfo& point) {
    QvPackedContactPoint packed;
    packed.position = toFloats(point.position);
    packed.normal = toFloats(point.normal);
    packed.impulse = toFloats(point.impulse);
    packed.reserved = point.reserved;
    packed.flags = static_cast<std::uint8_t>(point.flags & 0xffu);
    return packed;
}

QvContactPointInfo unpackContact(const QvPackedContactPoint& packed) {
    QvContactPointInfo point;
    point.position = toDoubles(packed.position);
    point.normal = toDoubles(packed.normal);
    point.impulse = toDoubles(packed.impulse);
    point.flags = packed.flags;
    point.reserved = packed.reserved;
    return point;
}

// settling as for packTransforms: each list is written over with what unpacking gives back right after it is packed.
std::shared_ptr<const QvPackedContacts> packContacts(const QvSampleTable<std::vector<QvContactPointInfo>>& table,
                                                     const std::shared_ptr<const QvPackedContacts>& previous,
                                                     KeyPool& pool, bool settling = false) {
    if (table.empty())
        return nullptr;
    const auto& entries = sortedEntries(table);
    std::size_t total = 0;
    for (const auto& entry : entries)
        total += std::min(entry.second->size(), kMaxContactsPerEntity);
    // With no point at all there is nothing to write nor to settle (every list is empty), and a table is made only
    // when the previous one is not the same.
    if (total == 0) {
        QvSharedKeys keys = pool.share(keysOf(entries));
        if (previous && previous->keys == keys && previous->counts.empty() && previous->points.empty())
            return previous;
        auto packed = std::make_shared<QvPackedContacts>();
        packed->keys = std::move(keys);
        return packed;
    }
    // Written straight into the new table, as the transforms are.
    auto packed = std::make_shared<QvPackedContacts>();
    std::vector<std::uint16_t>& counts = packed->counts;
    std::vector<QvPackedContactPoint>& points = packed->points;
    counts.reserve(entries.size());
    points.reserve(total);
    for (const auto& entry : entries) {
        // A longer list keeps its first points: the cap is a limit of the count's width, not a wrap.
        const std::size_t count = std::min(entry.second->size(), kMaxContactsPerEntity);
        counts.push_back(static_cast<std::uint16_t>(count));
        const std::size_t first = points.size();
        for (std::size_t i = 0; i < count; ++i)
            points.push_back(packContact((*entry.second)[i]));
        if (settling) {
            auto& list = const_cast<std::vector<QvContactPointInfo>&>(*entry.second);
            list.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                list[i] = unpackContact(points[first + i]);
        }
    }
    QvSharedKeys keys = pool.share(keysOf(entries));
    if (previous && previous->keys == keys && sameBytes(previous->counts, counts) &&
        sameBytes(previous->points, points))
        return previous;
    packed->keys = std::move(keys);
    return packed;
}

// Writes each list the packed table gives back over the list slotOf(key) returns, key by key.
template <class SlotOf> void writeContacts(const QvPackedContacts& packed, SlotOf&& slotOf) {
    const QvKeyList& keys = *packed.keys;
    std::size_t next = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::vector<QvContactPointInfo>& list = slotOf(keys[i]);
        const std::size_t count = packed.counts.empty() ? 0 : packed.counts[i];
        list.resize(count);
        for (QvContactPointInfo& point : list)
            point = unpackContact(packed.points[next++]);
    }
}

void unpackContacts(const std::shared_ptr<const QvPackedContacts>& packed,
                    QvSampleTable<std::vector<QvContactPointInfo>>& table) {
    if (!packed) {
        table.clear();
        return;
    }
    Refill refill(table, packed->keys->size());
    writeContacts(*packed, [&](QvEntity key) -> std::vector<QvContactPointInfo>& { return refill.slot(key); });
}

std::shared_ptr<const QvFieldTable> packFields(const QvFieldTable& table,
                                               const std::shared_ptr<const QvFieldTable>& previous) {
    if (previous && previous->size() == table.size()) {
        const bool same = std::all_of(table.begin(), table.end(), [&](const auto& entry) {
            const auto found = previous->find(entry.first);
            return found != previous->end() && found->second == entry.second;
        });
        if (same)
            return previous;
    }
    return table.empty() ? nullptr : std::make_shared<const QvFieldTable>(table);
}

std::shared_ptr<const QvClusterTable> copyClusters(const QvClusterTable& table) {
    return table.empty() ? nullptr : std::make_shared<const QvClusterTable>(table);
}

template <class Table> void unpackWhole(const std::shared_ptr<const Table>& packed, Table& table) {
    if (packed)
        table = *packed;
    else
        table.clear();
}

void blendClusters(const QvClusterTable& simulated, const QvSimulationSample* previous, QvClusterTable& output) {
    output = simulated;
    for (auto& [cluster, pieces] : output)
        for (QvTransformComponent& piece : pieces.pieceTransforms)
            piece.previousMatrix = piece.matrix;
    if (previous == nullptr)
        return;
    for (auto& [cluster, pieces] : output) {
        const auto found = previous->clusterTransforms.find(cluster);
        if (found == previous->clusterTransforms.end())
            continue;
        const auto& before = found->second.pieceTransforms;
        const std::size_t shared = std::min(before.size(), pieces.pieceTransforms.size());
        for (std::size_t k = 0; k < shared; ++k)
            pieces.pieceTransforms[k].previousMatrix = before[k].matrix;
    }
}

} // namespace

std::shared_ptr<const QvAnimationPayload> pack(const QvAnimationSample& sample,
                                               const std::shared_ptr<const QvAnimationPayload>& previous) {
    static const QvAnimationPayload none;
    const QvAnimationPayload& base = previous ? *previous : none;
    KeyPool pool;
    pool.seed(keysIn(base.transforms));
    pool.seed(keysIn(base.rigids));
    pool.seed(keysIn(base.drives));
    pool.seed(keysIn(base.limits));
    pool.seed(keysIn(base.fixedJoints));
    pool.seed(keysIn(base.distanceJoints));
    pool.seed(keysIn(base.jointAnimations));
    auto payload = std::make_shared<QvAnimationPayload>();
    payload->transforms = packTransforms(sample.transforms, base.transforms, pool);
    payload->rigids = packTable(sample.rigids, base.rigids, pool);
    payload->drives = packTable(sample.drives, base.drives, pool);
    payload->limits = packTable(sample.limits, base.limits, pool);
    payload->fixedJoints = packTable(sample.fixedJoints, base.fixedJoints, pool);
    payload->distanceJoints = packTable(sample.distanceJoints, base.distanceJoints, pool);
    payload->jointAnimations = packTable(sample.jointAnimations, base.jointAnimations, pool);
    payload->fields = packFields(sample.fields, base.fields);
    payload->clusterTransforms = copyClusters(sample.clusterTransforms);
    if (previous && payload->transforms == base.transforms && payload->rigids == base.rigids &&
        payload->drives == base.drives && payload->limits == base.limits && payload->fixedJoints == base.fixedJoints &&
        payload->distanceJoints == base.distanceJoints && payload->jointAnimations == base.jointAnimations &&
        payload->fields == base.fields && !payload->clusterTransforms && !base.clusterTransforms)
        return previous;
    return payload;
}

namespace {

std::shared_ptr<const QvSimulationPayload> packSimulation(const QvSimulationSample& sample,
                                                          const std::shared_ptr<const QvSimulationPayload>& previous,
                                                          bool settling) {
    static const QvSimulationPayload none;
    const QvSimulationPayload& base = previous ? *previous : none;
    KeyPool pool;
    pool.seed(keysIn(base.transforms));
    pool.seed(keysIn(base.contacts));
    pool.seed(keysIn(base.restingContacts));
    pool.seed(keysIn(base.rigidStates));
    pool.seed(keysIn(base.coms));
    auto payload = std::make_shared<QvSimulationPayload>();
    payload->transforms = packTransforms(sample.transforms, base.transforms, pool, settling);
    payload->rigidStates = packTable(sample.rigidStates, base.rigidStates, pool);
    payload->contacts = packContacts(sample.contacts, base.contacts, pool, settling);
    payload->restingContacts = packContacts(sample.restingContacts, base.restingContacts, pool, settling);
    payload->coms = packTable(sample.coms, base.coms, pool);
    payload->clusterTransforms = copyClusters(sample.clusterTransforms);
    if (previous && payload->transforms == base.transforms && payload->rigidStates == base.rigidStates &&
        payload->contacts == base.contacts && payload->restingContacts == base.restingContacts &&
        payload->coms == base.coms && !payload->clusterTransforms && !base.clusterTransforms)
        return previous;
    return payload;
}

} // namespace

std::shared_ptr<const QvSimulationPayload> pack(const QvSimulationSample& sample,
                                                const std::shared_ptr<const QvSimulationPayload>& previous) {
    return packSimulation(sample, previous, false);
}

std::shared_ptr<const QvSimulationPayload> packSettled(QvSimulationSample& sample,
                                                       const std::shared_ptr<const QvSimulationPayload>& previous) {
    // Settled while packed: the tables settle changes are packed only from the sample itself, which is ours to change.
    return packSimulation(sample, previous, true);
}

std::shared_ptr<const QvOutputPayload> pack(const QvOutputSample& sample,
                                            const std::shared_ptr<const QvOutputPayload>& previous) {
    static const QvOutputPayload none;
    const QvOutputPayload& base = previous ? *previous : none;
    KeyPool pool;
    pool.seed(keysIn(base.transforms));
    auto payload = std::make_shared<QvOutputPayload>();
    payload->transforms = packTransforms(sample.transforms, base.transforms, pool);
    payload->clusterTransforms = copyClusters(sample.clusterTransforms);
    if (previous && !base.derived && payload->transforms == base.transforms && !payload->clusterTransforms &&
        !base.clusterTransforms)
        return previous;
    return payload;
}

bool hasMotion(const QvSampleTable<QvTransformComponent>& table) {
    for (const auto& entry : table)
        if (recordMoves(entry.second))
            return true;
    return false;
}

void settle(QvSimulationSample& sample, const QvSimulationPayload& stored) {
    // The payload holds the sample's very keys, so every one of them is there to be written over in place.
    if (stored.transforms)
        writeTransforms(*stored.transforms,
                        [&](QvEntity key) -> QvTransformComponent& { return sample.transforms.at(key); });
    if (stored.contacts)
        writeContacts(*stored.contacts,
                      [&](QvEntity key) -> std::vector<QvContactPointInfo>& { return sample.contacts.at(key); });
    if (stored.restingContacts)
        writeContacts(*stored.restingContacts,
                      [&](QvEntity key) -> std::vector<QvContactPointInfo>& { return sample.restingContacts.at(key); });
    // Rigid states, centres of mass and clusters are kept whole.
}

void unpack(const QvAnimationPayload& payload, QvAnimationSample& sample) {
    unpackTransforms(payload.transforms, sample.transforms);
    unpackTable(payload.rigids, sample.rigids);
    unpackTable(payload.drives, sample.drives);
    unpackTable(payload.limits, sample.limits);
    unpackTable(payload.fixedJoints, sample.fixedJoints);
    unpackTable(payload.distanceJoints, sample.distanceJoints);
    unpackWhole(payload.fields, sample.fields);
    unpackTable(payload.jointAnimations, sample.jointAnimations);
    unpackWhole(payload.clusterTransforms, sample.clusterTransforms);
}

void unpack(const QvSimulationPayload& payload, QvSimulationSample& sample) {
    unpackTransforms(payload.transforms, sample.transforms);
    unpackTable(payload.rigidStates, sample.rigidStates);
    unpackContacts(payload.contacts, sample.contacts);
    unpackContacts(payload.restingContacts, sample.restingContacts);
    unpackTable(payload.coms, sample.coms);
    unpackWhole(payload.clusterTransforms, sample.clusterTransforms);
}

void unpackOver(const QvSimulationPayload& payload, const QvSimulationPayload& unpacked, QvSimulationSample& sample) {
    if (!payload.transforms || payload.transforms != unpacked.transforms)
        unpackTransforms(payload.transforms, sample.transforms);
    if (!payload.rigidStates || payload.rigidStates != unpacked.rigidStates)
        unpackTable(payload.rigidStates, sample.rigidStates);
    if (!payload.contacts || payload.contacts != unpacked.contacts)
        unpackContacts(payload.contacts, sample.contacts);
    if (!payload.restingContacts || payload.restingContacts != unpacked.restingContacts)
        unpackContacts(payload.restingContacts, sample.restingContacts);
    if (!payload.coms || payload.coms != unpacked.coms)
        unpackTable(payload.coms, sample.coms);
    if (!payload.clusterTransforms || payload.clusterTransforms != unpacked.clusterTransforms)
        unpackWhole(payload.clusterTransforms, sample.clusterTransforms);
}

void unpack(const QvOutputPayload& payload, QvOutputSample& sample) {
    if (!payload.derived) {
        unpackTransforms(payload.transforms, sample.transforms);
        unpackWhole(payload.clusterTransforms, sample.clusterTransforms);
        return;
    }
    if (!payload.simulation) {
        sample.transforms.clear();
        sample.clusterTransforms.clear();
        return;
    }
    // Per thread, so that expansions on different threads never share them; they keep their storage between calls.
    thread_local QvSimulationSample simulation;
    thread_local QvSimulationSample previousSimulation;
    thread_local QvAnimationSample animation;
    unpack(*payload.simulation, simulation);
    const QvSimulationSample* previous = nullptr;
    if (payload.previousSimulation == payload.simulation) {
        previous = &simulation;
    } else if (payload.previousSimulation) {
        unpack(*payload.previousSimulation, previousSimulation);
        previous = &previousSimulation;
    }
    const QvAnimationSample* animated = nullptr;
    if (payload.animation) {
        unpack(*payload.animation, animation);
        animated = &animation;
    }
    blend(simulation, previous, animated, payload.blendFactor, sample);
}

void blend(const QvSimulationSample& simulation, const QvSimulationSample* previous, const QvAnimationSample* animation,
           float factor, QvOutputSample& output) {
    static const QvTransformComponent rest;
    {
        Refill refill(output.transforms, simulation.transforms.size());
        for (const auto& [entity, simulated] : simulation.transforms) {
            QvTransformComponent& record = refill.slot(entity);
            if (animation == nullptr) {
                record = simulated;
            } else {
                const auto found = animation->transforms.find(entity);
                const QvTransformComponent& animated = found != animation->transforms.end() ? found->second : rest;
                if (factor == 0.0f) {
                    record = animated;
                } else if (factor < 1.0f) {
                    record = QvTransformComponent{};
                    record.matrix = Math::interpolateMatrix(animated.matrix, simulated.matrix, factor);
                } else {
                    record = simulated;
                }
            }
            const QvTransformComponent* before = nullptr;
            if (previous != nullptr) {
                const auto found = previous->transforms.find(entity);
                if (found != previous->transforms.end())
                    before = &found->second;
            }
            record.previousMatrix = before != nullptr ? before->matrix : record.matrix;
            record.motionExtras = simulated.motionExtras;
        }
    }
    blendClusters(simulation.clusterTransforms, previous, output.clusterTransforms);
}

std::shared_ptr<const QvOutputPayload> derive(std::shared_ptr<const QvSimulationPayload> simulation,
                                              std::shared_ptr<const QvSimulationPayload> previous,
                                              std::shared_ptr<const QvAnimationPayload> animation, float factor,
                                              const std::shared_ptr<const QvOutputPayload>& previousOutput) {
    if (!(factor < 1.0f))
        animation.reset();
    if (previousOutput && previousOutput->derived && previousOutput->simulation == simulation &&
        previousOutput->previousSimulation == previous && previousOutput->animation == animation &&
        std::memcmp(&previousOutput->blendFactor, &factor, sizeof factor) == 0)
        return previousOutput;
    auto payload = std::make_shared<QvOutputPayload>();
    payload->derived = true;
    payload->blendFactor = factor;
    payload->simulation = std::move(simulation);
    payload->previousSimulation = std::move(previous);
    payload->animation = std::move(animation);
    return payload;
}

} // namespace Quorvel::Packing
