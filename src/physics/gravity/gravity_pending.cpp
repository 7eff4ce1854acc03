// Stand-ins until the job's tracks, world and stepping are built: a job takes no track and never begins.
#include "physics/gravity/gravity_job.h"

#include "foundation/stand_ins.h"

namespace {
constexpr const char* kPart = "gravity simulation";
}

QvGravityFn::Impl::~Impl() { release(); }

void QvGravityFn::Impl::release() {}

bool QvGravityFn::Impl::hasWorld() const { return false; }

void QvGravityFn::Impl::simulate(int frame) { simulatedFrame = frame; }

QvStatus QvGravityFn::Impl::snapshot() {
    Quorvel::StandIns::reached(kPart, "QvGravityFn::Impl::snapshot");
    return kIgnored;
}

QvStatus QvGravityFn::add(QvEntity) {
    Quorvel::StandIns::reached(kPart, "QvGravityFn::add");
    return impl_->begun ? kFailure : kIgnored;
}

QvStatus QvGravityFn::begin() { return impl_->snapshot(); }
