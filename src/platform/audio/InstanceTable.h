#pragma once
// The main thread's view of the event instances: a fixed set of slots, each reused under a new
// generation so that a stale handle never reaches a newer instance.
#include <cstdint>
#include <vector>

namespace eng {

struct InstanceSlot {
    uint32_t gen = 1;
    bool inUse = false;
    bool released = false;
    int bank = -1;
    float volume = 1.0f;
    bool paused = false;
    bool playing = false;    // started and not stopped (natural ends are the mixer's to report)
    uint32_t startSeq = 0;   // counts starts, so that the end of an earlier start is not taken for this one
};

class InstanceTable {
public:
    explicit InstanceTable(int size) : slots_(static_cast<size_t>(size)) {}

    // A free slot with a fresh generation, or -1 when all are taken.
    int Allocate(int bank) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            size_t s = (next_ + i) % slots_.size();
            if (slots_[s].inUse) continue;
            next_ = (s + 1) % slots_.size();
            InstanceSlot& slot = slots_[s];
            const uint32_t gen = slot.gen;
            slot = InstanceSlot{};
            slot.gen = gen;
            slot.inUse = true;
            slot.bank = bank;
            return static_cast<int>(s);
        }
        return -1;
    }

    // The live (not released) slot of a handle, or null.
    InstanceSlot* Get(uint32_t slot, uint32_t gen) {
        if (slot >= slots_.size()) return nullptr;
        InstanceSlot& s = slots_[slot];
        return s.inUse && !s.released && s.gen == gen ? &s : nullptr;
    }
    const InstanceSlot* Get(uint32_t slot, uint32_t gen) const { return const_cast<InstanceTable*>(this)->Get(slot, gen); }

    void Free(size_t slot) {
        InstanceSlot& s = slots_[slot];
        s.inUse = false;
        s.released = false;
        ++s.gen;
        if (s.gen == 0) s.gen = 1;  // 0 never names an instance
    }

    size_t Size() const { return slots_.size(); }
    InstanceSlot& At(size_t slot) { return slots_[slot]; }
    int InUse() const {
        int n = 0;
        for (const auto& s : slots_) n += s.inUse ? 1 : 0;
        return n;
    }

private:
    std::vector<InstanceSlot> slots_;
    size_t next_ = 0;
};

}  // namespace eng
