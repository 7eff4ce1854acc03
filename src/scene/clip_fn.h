// QvClipFn: reads and edits the keyframes of one clip (an animation or a simulation clip). A clip keys properties
// of its members ("targets"): per target a channel per property name, per channel a curve per component index
// (0 for a single value, 0 to 2 for three components, 0 to 3 for a colour, 0 to 15 for a matrix in storage order).
//
// Reads create nothing. The evaluations fall back on the property's current value through the host interface when
// the property is not keyed, and throw std::domain_error (the property name followed by " does not exist",
// " not a vector property", " not animatable" or " was unexpected, this is a bug") or std::range_error
// ("Out of range") when that value cannot answer. Edits of an entity that is not a member of the clip log
// "{} is not a member of {}, and cannot be keyed" on the Anim channel and return kFailure, changing nothing, and so
// do setKeyframe and a non-empty setMatrixKeys for a property the member does not have ("{} has no property '{}',
// and it cannot be keyed"); every other edit stamps the clip's revision first, also when it then finds nothing to
// do. Main thread only; a set
// over an entity without a QvClipAnimation (see isClip) throws std::invalid_argument from every operation but
// hasMember, ls and evaluatePose.
#pragma once

#include "records/matrix_key_records.h"
#include "scene/curves/clip_animation.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QvClipFn {
public:
    using Tangent = Quorvel::Curves::Tangent;

    explicit QvClipFn(QvEntity clip) : _clip(clip) {}

    // Whether the clip entity carries the keyframe store every other operation needs.
    static bool isClip(QvEntity entity);

    bool hasMember(QvEntity entity) const;
    const QvClipAnimation::TargetMap& getTargets() const;
    // Throws std::out_of_range when the entity is not a target.
    const QvClipTarget& getTarget(QvEntity entity) const;
    bool hasTarget(QvEntity entity) const;
    std::uint64_t revision() const;
    bool hasChannel(QvEntity entity, const std::string& name) const;

    double evaluate(QvEntity entity, const std::string& name, double time, int index = 0) const;
    Quorvel::Math::Vector3d evaluateVector(QvEntity entity, const std::string& name, double time) const;
    Quorvel::Math::Matrix4d evaluateMatrix(QvEntity entity, const std::string& name, double time) const;
    // A key within 1e-6 of the time on any curve of the channel, or on the curve of the index.
    bool hasKeyframe(QvEntity entity, const std::string& name, double time,
                     std::optional<std::uint64_t> index = std::nullopt) const;
    // The world matrix of each entity the clip poses at the time, as it shows before blending with other tracks,
    // in the clip's scene; both lists are filled whatever the status. kFailure, with a warning, when no evaluation
    // is registered (QvClipPoseEvaluator).
    QvStatus evaluatePose(double time, std::vector<QvEntity>& entities,
                          std::vector<Quorvel::Math::Matrix4d>& matrices) const;
    // The notes that play at the time: start < time, and time <= end unless start equals end.
    std::vector<QvEntity> ls(double time) const;
    std::vector<QvMatrixKey> getMatrixKeys(QvEntity entity, const std::string& name) const;
    // Sorted without repeats; a null entity means every target that is a member of the clip.
    std::vector<double> getKeyTimes(const std::string& name, QvEntity entity = QvNull) const;
    // The index of the key nearest the time on the first curve that has keys; -1 when none.
    int indexAtTime(QvEntity entity, const std::string& name, double time) const;
    // The tangents of the key at the index on the first curve that has it; linear tangents when none has.
    QvTangentPair getInterpolation(QvEntity entity, const std::string& name, int index) const;

    // The key edits refuse a key whose time, value or tangents are not all finite with kInvalid, changing nothing.
    QvStatus setKeyframe(QvEntity entity, const std::string& name, double time, const Quorvel::Math::Matrix4d& value,
                         const Tangent& tanIn = {}, const Tangent& tanOut = {});
    QvStatus setKeyframe(QvEntity entity, const std::string& name, double time, const Quorvel::Math::Vector3d& value,
                         const Tangent& tanIn = {}, const Tangent& tanOut = {});
    QvStatus setKeyframe(QvEntity entity, const std::string& name, double time, double value,
                         std::optional<std::uint64_t> index = std::nullopt, const Tangent& tanIn = {},
                         const Tangent& tanOut = {});
    // Replaces every key of the matrix channel; keys within 1e-6 of the key before them replace it. An empty list
    // removes the channel (and the target when that was its last channel).
    QvStatus setMatrixKeys(QvEntity entity, const std::string& name, const std::vector<QvMatrixKey>& keys);
    QvStatus setInterpolation(QvEntity entity, const std::string& name, int index, const Tangent& tanIn,
                              const Tangent& tanOut);
    QvStatus offset(QvEntity entity, const std::string& name, double amount,
                    std::optional<std::uint64_t> index = std::nullopt);
    // to's channels become from's, every key time later.
    QvStatus copyKeyframes(QvEntity from, QvEntity to, double time);
    QvStatus removeKeyframe(QvEntity entity, const std::string& name, double time,
                            std::optional<std::uint64_t> index = std::nullopt);
    QvStatus removeAllKeyframes(QvEntity entity, const std::string& name, double time);

private:
    QvClipAnimation& animation() const;
    const QvClipChannel* findChannel(QvEntity entity, const std::string& name) const;
    bool guardMember(QvEntity entity) const;
    // The membership guard, then the named property must exist on the entity (a warning and false otherwise).
    bool guardKeyed(QvEntity entity, const std::string& name) const;

    QvEntity _clip;
};
