#pragma once
// The merged states of the exact enumeration: a state's key (each line's cell and the scatters
// seen), what the combinations merged into it carry, and the open-addressing table that merges
// them, keeping its states in the order they first came.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "game/spin/Paylines.h"

namespace par {

/// Each line's cell (its run and the bonus symbols seen on it), then the scatters seen.
struct StateKey {
    static constexpr int kScatterCell = kMaxLineCount;
    std::array<uint16_t, kMaxLineCount + 1> cells{};
    bool operator==(const StateKey& other) const {
        return std::memcmp(cells.data(), other.cells.data(), sizeof cells) == 0;
    }
};

/// The hash of a key is a sum over its cells, so that a key written cell by cell can be hashed as
/// it is written: cells that hold 0 add nothing.
inline uint64_t cellHashTerm(int cell, uint16_t value) {
    static constexpr auto kFactors = [] {
        std::array<uint64_t, kMaxLineCount + 1> factors{};
        uint64_t z = 0x6A09E667F3BCC909ull;
        for (uint64_t& factor : factors) {
            z += 0x9E3779B97F4A7C15ull;
            uint64_t x = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
            factor = (x ^ (x >> 31)) | 1;
        }
        return factors;
    }();
    return value * kFactors[cell];
}

/// The sum of the cells' terms, mixed.
inline uint64_t finishHash(uint64_t sum) {
    sum ^= sum >> 33;
    sum *= 0xFF51AFD7ED558CCDull;
    sum ^= sum >> 33;
    sum *= 0xC4CEB9FE1A85EC53ull;
    return sum ^ (sum >> 33);
}

inline uint64_t hashKey(const StateKey& key) {
    uint64_t sum = 0;
    for (int cell = 0; cell <= StateKey::kScatterCell; ++cell)
        sum += cellHashTerm(cell, key.cells[cell]);
    return finishHash(sum);
}

/// What the combinations merged into one state carry: their count, the sum and sum of squares of
/// the pay booked so far, the count with nothing booked, and the largest pay booked with its count.
struct Tally {
    double weight = 0;
    double pay = 0;
    double paySquare = 0;
    double zeroWeight = 0;
    double top = -1;
    double topWeight = 0;

    /// What `count` copies of `from`, each booking `addedPay` more, bring: merge(moved(…)) is
    /// add(…), operation for operation.
    static Tally moved(const Tally& from, double count, double addedPay) {
        Tally out;
        out.weight = from.weight * count;
        out.pay = (from.pay + addedPay * from.weight) * count;
        out.paySquare =
            (from.paySquare + 2 * addedPay * from.pay + addedPay * addedPay * from.weight) * count;
        out.zeroWeight = addedPay == 0 ? from.zeroWeight * count : 0;
        out.top = from.top + addedPay;
        out.topWeight = from.topWeight * count;
        return out;
    }

    void merge(const Tally& moved) {
        weight += moved.weight;
        pay += moved.pay;
        paySquare += moved.paySquare;
        zeroWeight += moved.zeroWeight;
        double tolerance = 1e-9 * std::max(1.0, std::fabs(moved.top));
        if (moved.top > top + tolerance) {
            top = moved.top;
            topWeight = moved.topWeight;
        } else if (std::fabs(moved.top - top) <= tolerance) {
            topWeight += moved.topWeight;
        }
    }

    void add(const Tally& from, double count, double addedPay) {
        merge(moved(from, count, addedPay));
    }
};

struct MergedState {
    StateKey key;
    Tally tally;
};

/// States in blocks of fixed size: adding one never moves the others, and the list holds at most
/// one block more than it needs.
class StateList {
  public:
    static constexpr size_t kBlockStates = 1024;

    size_t size() const { return size_; }
    MergedState& operator[](size_t index) {
        return blocks_[index / kBlockStates][index % kBlockStates];
    }
    const MergedState& operator[](size_t index) const {
        return blocks_[index / kBlockStates][index % kBlockStates];
    }
    MergedState& push_back(const MergedState& state) {
        if (size_ % kBlockStates == 0)
            blocks_.push_back(std::make_unique<MergedState[]>(kBlockStates));
        MergedState& added = (*this)[size_++];
        added = state;
        return added;
    }
    /// The states of block `block`: [begin, begin + count).
    size_t blocks() const { return blocks_.size(); }
    const MergedState* block(size_t index) const { return blocks_[index].get(); }
    size_t blockSize(size_t index) const {
        return std::min(kBlockStates, size_ - index * kBlockStates);
    }

  private:
    std::vector<std::unique_ptr<MergedState[]>> blocks_;
    size_t size_ = 0;
};

/// Merges states by key. The states stay in the order their keys first came, so that a table fed
/// in the same order holds the same states with the same sums.
class StateTable {
  public:
    /// The state of `key` (whose hashKey is `hash`), added with an empty tally if new.
    Tally& at(const StateKey& key, uint64_t hash) {
        if ((states_.size() + 1) * 2 > slots_.size()) grow();
        const uint32_t tag = static_cast<uint32_t>(hash >> 32);
        for (size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
            const uint64_t entry = slots_[slot];
            if (entry == 0) {
                slots_[slot] = (static_cast<uint64_t>(tag) << 32) | (states_.size() + 1);
                return states_.push_back({key, Tally()}).tally;
            }
            if (static_cast<uint32_t>(entry >> 32) == tag) {
                MergedState& state = states_[static_cast<uint32_t>(entry) - 1];
                if (state.key == key) return state.tally;
            }
        }
    }

    /// Asks for the memory at(…, hash) will read first: its slot, and (once the slot is at hand)
    /// the state the slot names. Only a hint: nothing changes.
    void prefetchSlot(uint64_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & mask_]);
    }
    void prefetchState(uint64_t hash) const {
        if (slots_.empty()) return;
        const uint64_t entry = slots_[hash & mask_];
        if (entry != 0) __builtin_prefetch(&states_[static_cast<uint32_t>(entry) - 1]);
    }

    /// The merged states, in the order they first came; the table is empty afterwards.
    StateList release() {
        std::vector<uint64_t>().swap(slots_);
        mask_ = 0;
        StateList states;
        std::swap(states, states_);
        return states;
    }

  private:
    void grow() {
        std::vector<uint64_t> slots(std::max<size_t>(64, slots_.size() * 2), 0);
        const size_t mask = slots.size() - 1;
        for (uint64_t entry : slots_) {
            if (entry == 0) continue;
            const MergedState& state = states_[static_cast<uint32_t>(entry) - 1];
            size_t slot = hashKey(state.key) & mask;
            while (slots[slot] != 0) slot = (slot + 1) & mask;
            slots[slot] = entry;
        }
        slots_.swap(slots);
        mask_ = mask;
    }

    StateList states_;
    std::vector<uint64_t> slots_;  // tag (the hash's high half) << 32 | state index + 1; 0 empty
    size_t mask_ = 0;
};

}  // namespace par
