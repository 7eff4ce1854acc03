// Look-ahead gravity simulation. A job simulates the characters of one solver ahead of time, in a world of its own,
// over the gravity range of every animation track added to it, and records the pose of every simulated marker at
// every frame of that range; the solver can then show the recorded poses in place of the keys. The live solver is
// never touched: the job copies what it needs when it begins and steps in time slices, so a script spreads a long
// simulation over many ticks of the interface.
//
// Copies of a QvGravityFn share one job; the job lives while a copy refers to it or its solver shows it, and every
// job is also listed weakly, process-wide, so that the physics shut-down can free the worlds of those still alive.
//
// The revision counter that property events feed lives in the registry context from init on: an edit of a marker
// or a group that can change a gravity result raises it, and the solver's next computation stamps it into the
// solver, so a cached result knows it went stale. Main thread only.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The gravity simulation's record in the registry context.
struct QvGravityRevision {
    std::uint64_t dirty{0};
};

// On a marker: drawn as masked by the gravity simulation. Present exactly on the markers of the last setMasked.
struct QvGravityMaskedComponent {};

class QvGravityFn {
public:
    struct Impl;

    // A new job for the solver, with the default settings; the solver's own are read when the job begins.
    explicit QvGravityFn(QvEntity solver);
    ~QvGravityFn();
    QvGravityFn(const QvGravityFn&) = default;
    QvGravityFn& operator=(const QvGravityFn&) = default;

    // The most frames a gravity range, or a ranged module's, spans: the job keeps curves for every frame of it.
    static constexpr std::int64_t kMaxFrames = 100000;

    // Adds one animation track: its character, its gravity range and the gravity modules that are its members.
    // kFailure once begun, and (with a warning, the job unchanged) for a range or a ranged module longer than
    // kMaxFrames or a module value that is not finite or larger than kMaxMagnitude (physics/bullet/finite_checks.h);
    // kIgnored for an invalid track, its "gravity" off, its "object" invalid or a "gravityEnd" before its
    // "gravityStart". Each refusal is logged with its reason (here and in begin).
    QvStatus add(QvEntity track);
    // Builds the job's world from the solver's live one and records the first frame. kIgnored when begun already
    // or nothing was added, kSceneError for a dead solver, kUninitialised without a live world or animation (or
    // before start-up registered the solver's post-processing steps), kFailure when the world cannot be made (the
    // job stays collecting).
    QvStatus begin();
    // Simulates whole frames until the budget is spent: at least one frame when work is left, at most one frame
    // over the budget. True when done (and before begin).
    bool step(double milliseconds);
    // Whether nothing is left to simulate: true before begin too, as step says, so that a loop on either ends.
    bool isDone() const;
    // The last absolute frame simulated and recorded; -1 before begin.
    int simulatedFrame() const;
    // The fade lengths (in, out) of a module over [first, last]: the fade-in is kept, the fade-out gets the rest.
    static std::pair<int, int> fades(int first, int last, int fadeIn, int fadeOut);
    // The recorded world matrices (application scale) at an absolute frame; both lists emptied first.
    // kUninitialised before begin or outside [first frame, simulated frame].
    QvStatus getPoses(int frame, std::vector<QvEntity>& markers,
                      std::vector<Quorvel::Math::Matrix4<double>>& matrices) const;
    // Frees the worlds of every job still alive; the physics shut-down calls it. Their records stay readable.
    static void releaseAll();

    // Showing a job's poses in its solver, staleness, revision and masking.
    // kSuccess when this job is now shown, kIgnored when it already was, kFailure for a dead solver.
    QvStatus show();
    // kSuccess when a job was taken away, kIgnored when none was shown, kFailure for a dead solver.
    static QvStatus hide(QvEntity solver);
    // Whether the solver would show something else if it fetched its animation again.
    static bool isShownStale(QvEntity solver);
    // The shown job's poses at the frame: kSuccess, kIgnored (nothing to show now) or kUninitialised (frame not
    // available). The solver calls it while fetching its animation.
    static QvStatus getShownPoses(QvEntity solver, int frame, std::vector<QvEntity>& markers,
                                  std::vector<Quorvel::Math::Matrix4<double>>& matrices);
    // A hash of every input of the solver that changes a gravity result; 0 for anything but a live solver. It changes
    // with the counter only once the solver has computed again. Errors of the host's reads pass on (an empty
    // playback range is std::out_of_range).
    static std::uint64_t revision(QvEntity solver);
    // Emplaces the revision record and connects the property-event listeners; kFailure without a dispatcher.
    static QvStatus init();
    // Raises the counter by one when the entity is valid, is a marker or a group, the name is none of "color",
    // "displayType" and "draw…", and the entity's property of that name affects anything but "transformState".
    // Anything else, a missing block or property included, changes nothing. Never fails.
    static void markDirty(QvEntity entity, const std::string& propertyName);
    // Starts at 0 and only grows; 0 before init.
    static std::uint64_t dirtyCounter();
    // Stamps the counter into the solver; called after each of its computations.
    static void markClean(QvEntity solver);
    // Replaces the set of markers that carry QvGravityMaskedComponent; dead entities are skipped.
    static void setMasked(const std::vector<QvEntity>& markers);

private:
    explicit QvGravityFn(std::shared_ptr<Impl> job) : impl_(std::move(job)) {}

    std::shared_ptr<Impl> impl_;
};
