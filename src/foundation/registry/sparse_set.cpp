/*
 * Implements the checked lookups that throw and the two slow steps of prepareAppend: reporting why
 * an entity is refused, and allocating a missing sparse page.
 */
#include "foundation/registry/sparse_set.h"

#include "foundation/registry/errors.h"

#include <stdexcept>
#include <string>

namespace Quorvel::Ecs {

// Only a view of the name is kept, so its characters must outlive the set.
SparseSet::SparseSet(Registry& owner, std::string_view typeName) : owner_(&owner), typeName_(typeName) {}

SparseSet::~SparseSet() = default;

std::size_t SparseSet::index(QvEntity entity) const {
    if (!contains(entity)) {
        detail::throwMissingComponent("SparseSet::index", typeName_, entity);
    }
    return position(entity);
}

QvEntity SparseSet::entityAt(std::size_t position) const {
    if (position >= dense_.size()) {
        throw std::out_of_range("SparseSet::entityAt: position " + std::to_string(position) + " is past the " +
                                std::to_string(dense_.size()) + " elements of the " + std::string(typeName_) +
                                " storage");
    }
    return dense_[position];
}

void SparseSet::rejectAppend(QvEntity entity, std::string_view operation) const {
    if (indexOf(entity) == kNullIndex || versionOf(entity) == kNullVersion) {
        detail::throwBadEntity(operation, entity, "is not an entity handle");
    }
    // With null handles ruled out, prepareAppend must have found this slot occupied; its version
    // tells a duplicate from another holder of the index.
    const std::uint32_t slot = sparseSlot(indexOf(entity));
    if (versionOf(static_cast<QvEntity>(slot)) == versionOf(entity)) {
        detail::throwDuplicateComponent(operation, typeName_, entity);
    }
    detail::throwBadEntity(operation, entity, "shares its index with an entity that still has a component");
}

void SparseSet::addPage(std::uint32_t page) {
    // Index 10000 lies in page 2, so an empty list grows to 3; pages 0 and 1 stay null, which
    // sparseSlot reads as kEmpty.
    if (page >= sparse_.size()) {
        sparse_.resize(page + 1);
    }
    sparse_[page] = std::make_unique<std::uint32_t[]>(kPageSize);
    // make_unique zeroes the page, and a zero slot would count as occupied.
    std::fill_n(sparse_[page].get(), kPageSize, kEmpty);
}

} // namespace Quorvel::Ecs
