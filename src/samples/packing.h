// Conversion between samples and their packed payloads, and the output of a frame from its simulation and animation.
//
// A sample is packed against the payload of the frame before it (or any payload of its kind, or none): every table
// whose keys and values did not change is that payload's very table object, equal key lists are one object, and
// when every table of the new frame is shared, the new frame is the previous payload itself, so that a frame in
// which nothing moved costs one shared reference. Unchanged is decided by comparing key-list pointers and value
// bytes, except for the field table, which is compared record by record. A transform record that is a pure rotation
// and translation is kept as seven floats and comes back rounded to single precision; any other is kept whole and
// comes back bit for bit. Contact lists keep at most 65535 points per entity.
//
// unpack overwrites every table of the sample and leaves its state alone. Expanding a derived output payload works
// in scratch samples of the calling thread, so any thread may unpack any payload; every function takes any sample,
// payload and factor, reports nothing and leaves its inputs untouched when an allocation fails.
#pragma once

#include "records/payload_records.h"

#include <cstdint>
#include <memory>

namespace Quorvel::Packing {

std::shared_ptr<const QvAnimationPayload> pack(const QvAnimationSample& sample,
                                               const std::shared_ptr<const QvAnimationPayload>& previous);
std::shared_ptr<const QvSimulationPayload> pack(const QvSimulationSample& sample,
                                                const std::shared_ptr<const QvSimulationPayload>& previous);
// Always a plain payload.
std::shared_ptr<const QvOutputPayload> pack(const QvOutputSample& sample,
                                            const std::shared_ptr<const QvOutputPayload>& previous);

// Whether a transform table packs with its motion: some record in it has a velocity or an extra that is not still.
// A table without any comes back with zero velocities and extras.
bool hasMotion(const QvSampleTable<QvTransformComponent>& table);
// Rounds the sample in place to what unpacking its packed payload gives back, table by table and bit for bit
// (state aside), every entry staying where it is: so that a writer going on from the frame it has just stored need
// not unpack it again. stored is the payload packing the sample gave (the previous one too, when packing handed that
// back as equal); it is read, not classified again.
void settle(QvSimulationSample& sample, const QvSimulationPayload& stored);
// pack, and the sample settled against the payload it returns, each record right after it is packed: one pass over
// the tables instead of two. When an allocation fails, the sample may be left settled in part.
std::shared_ptr<const QvSimulationPayload> packSettled(QvSimulationSample& sample,
                                                       const std::shared_ptr<const QvSimulationPayload>& previous);

void unpack(const QvAnimationPayload& payload, QvAnimationSample& sample);
void unpack(const QvSimulationPayload& payload, QvSimulationSample& sample);
// unpack onto a sample that is already `unpacked` unpacked (as settling leaves the sample it stored): the tables of
// payload that are unpacked's very objects are left as they are, being what they would be written as.
void unpackOver(const QvSimulationPayload& payload, const QvSimulationPayload& unpacked, QvSimulationSample& sample);
void unpack(const QvOutputPayload& payload, QvOutputSample& sample);

// The output of a frame: each simulated record, or the animated one at factor 0, or at a factor strictly between 0
// and 1 (and below 0) a matrix interpolated from the animation towards the simulation with zero velocities; a
// factor of 1 or more, or not a number, takes the simulation. previousMatrix is the previous simulated frame's
// matrix where there is one, else the record's own. Entities only the animation holds are left out; clusters come
// from the simulation unblended.
void blend(const QvSimulationSample& simulation, const QvSimulationSample* previous, const QvAnimationSample* animation,
           float factor, QvOutputSample& output);

// A derived payload: unpacking it gives what blend gives on the unpacked samples. The animation is kept only for a
// factor below 1. When previousOutput is a derived payload over the very same payloads and factor, it is returned
// itself.
std::shared_ptr<const QvOutputPayload> derive(std::shared_ptr<const QvSimulationPayload> simulation,
                                              std::shared_ptr<const QvSimulationPayload> previous,
                                              std::shared_ptr<const QvAnimationPayload> animation, float factor,
                                              const std::shared_ptr<const QvOutputPayload>& previousOutput = nullptr);

} // namespace Quorvel::Packing
