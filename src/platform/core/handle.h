#pragma once
// Handles into the engine's slot tables (bodies, joints, navigation agents): a slot index and
// the generation the slot had when the handle was made. Freeing a slot bumps its generation,
// so a handle kept past its object's end no longer matches once the slot is reused, and the
// table catches it instead of reaching the newcomer (see slot_table.h).
#include <cstdint>
#include <functional>

namespace lf {

template <class Tag>
struct Handle {
    static constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;
    std::uint32_t index = kNoIndex;
    std::uint32_t generation = 0;

    // The null handle names nothing; every table answers it with nothing, silently.
    constexpr bool IsNull() const { return index == kNoIndex; }
    friend constexpr bool operator==(const Handle&, const Handle&) = default;
};

}  // namespace lf

template <class Tag>
struct std::hash<lf::Handle<Tag>> {
    size_t operator()(const lf::Handle<Tag>& h) const noexcept {
        return std::hash<std::uint64_t>()((std::uint64_t(h.generation) << 32) | h.index);
    }
};
