#pragma once
// A table of objects addressed by generation handles (handle.h). Freed slots are reused, last
// freed first; each free bumps the slot's generation, so an old handle to it is caught:
//
//   Find(h)  the object, or null when h is null, stale or out of range (no report);
//   Get(h)   the same, but a stale or out-of-range handle is a programmer error, reported
//            through ContractViolation with the path of the object that held the slot.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/contract.h"
#include "platform/core/handle.h"

namespace lf {

template <class T, class Tag>
class SlotTable {
public:
    using HandleType = Handle<Tag>;

    // Reports read "<owner>: <call>: a stale <kind> handle of '<path>' ...".
    SlotTable(const char* owner, const char* kind) : owner_(owner), kind_(kind) {}

    // `path` names the object for reports once its handle has gone stale.
    HandleType Add(T value, std::string path) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[index];
        s.value.emplace(std::move(value));
        s.path = std::move(path);
        ++live_;
        return HandleType{index, s.generation};
    }

    // Frees the slot; false (and nothing done) when `h` is null or does not name a live slot.
    bool Remove(HandleType h) {
        Slot* s = Live(h);
        if (!s) return false;
        s->value.reset();
        s->endedPath = std::move(s->path);
        s->path.clear();
        s->endedGeneration = s->generation;
        ++s->generation;
        free_.push_back(h.index);
        --live_;
        return true;
    }

    T* Find(HandleType h) {
        Slot* s = Live(h);
        return s ? &*s->value : nullptr;
    }
    const T* Find(HandleType h) const { return const_cast<SlotTable*>(this)->Find(h); }

    // For a call that needs the object: a stale handle is reported (`what` names the call).
    T* Get(HandleType h, const char* what) {
        if (h.IsNull()) return nullptr;
        if (Slot* s = Live(h)) return &*s->value;
        Report(h, what);
        return nullptr;
    }
    const T* Get(HandleType h, const char* what) const { return const_cast<SlotTable*>(this)->Get(h, what); }

    // The path given at Add, of a live handle; empty otherwise.
    const std::string& PathOf(HandleType h) const {
        static const std::string none;
        const Slot* s = const_cast<SlotTable*>(this)->Live(h);
        return s ? s->path : none;
    }

    // Room for `n` objects before the table allocates again.
    void Reserve(size_t n) {
        slots_.reserve(n);
        free_.reserve(n);
    }

    int Count() const { return live_; }
    // Live objects in slot order; `fn(HandleType, T&)`.
    template <class Fn>
    void ForEach(Fn&& fn) {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) fn(HandleType{i, slots_[i].generation}, *slots_[i].value);
    }
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) fn(HandleType{i, slots_[i].generation}, *slots_[i].value);
    }
    // One past the highest slot index in use so far (for tables kept beside this one).
    size_t Capacity() const { return slots_.size(); }

private:
    struct Slot {
        std::optional<T> value;
        std::uint32_t generation = 1;
        std::string path;        // of the present holder
        std::string endedPath;   // of the last holder freed, kept to name its stale handles
        std::uint32_t endedGeneration = 0;
    };

    Slot* Live(HandleType h) {
        if (h.index >= slots_.size()) return nullptr;
        Slot& s = slots_[h.index];
        return s.value && s.generation == h.generation ? &s : nullptr;
    }

    void Report(HandleType h, const char* what) const {
        std::string line = std::string(owner_) + ": " + what + ": ";
        if (h.index >= slots_.size()) {
            line += "a " + std::string(kind_) + " handle that was never made (slot " + std::to_string(h.index) + ")";
        } else {
            const Slot& s = slots_[h.index];
            line += "a stale " + std::string(kind_) + " handle";
            if (h.generation == s.endedGeneration && !s.endedPath.empty()) line += " of '" + s.endedPath + "', which is gone";
            line += " (slot " + std::to_string(h.index) + ", generation " + std::to_string(h.generation) + " of " +
                    std::to_string(s.generation) + ")";
            if (s.value && !s.path.empty()) line += "; the slot now holds '" + s.path + "'";
        }
        line += "; nothing was done";
        ContractViolation(line);
    }

    const char* owner_;
    const char* kind_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    int live_ = 0;
};

}  // namespace lf
