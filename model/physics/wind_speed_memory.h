// Values that depend on the wind speed of a step and on little else, worked out once per wind
// speed and kept for the rest of a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace quarn {

// A run meets the same wind speeds again and again (a forcing file holds them to a few
// decimals: a year of hourly records has about a thousand), so what depends on the wind speed
// alone is worked out at its first step and found at the others. Each value is kept under its
// wind speed and a small kind (water or ice, say); keys are compared by their bits, so a
// value found is the one worked out for exactly that speed. The table is open-addressed and
// made at the first value kept, so a run that keeps nothing pays nothing; once it is
// three-quarters full a new speed is no longer kept (it is then simply worked out again).
template <class Value, int SlotBits = 12>
class WindSpeedMemory {
public:
    // The value kept for the wind speed [m/s] and kind, or null.
    const Value* find(double wind_speed, unsigned kind) const {
        if (slots_.empty()) return nullptr;
        const Key key = key_of(wind_speed, kind);
        for (std::size_t at = first_slot(key);; at = (at + 1) & mask) {
            const Slot& s = slots_[at];
            if (!s.filled) return nullptr;
            if (s.key.bits == key.bits && s.key.kind == key.kind) return &s.value;
        }
    }

    // Keeps the value for the wind speed and kind unless the table is full or the speed is not
    // a number; returns the value either way.
    const Value& keep(double wind_speed, unsigned kind, const Value& value) {
        if (wind_speed != wind_speed || kept_ >= max_kept) return value;
        if (slots_.empty()) slots_.resize(std::size_t{1} << SlotBits);
        const Key key = key_of(wind_speed, kind);
        std::size_t at = first_slot(key);
        while (slots_[at].filled) {
            if (slots_[at].key.bits == key.bits && slots_[at].key.kind == key.kind) break;
            at = (at + 1) & mask;
        }
        Slot& s = slots_[at];
        if (!s.filled) ++kept_;
        s.filled = true;
        s.key = key;
        s.value = value;
        return s.value;
    }

    // Forgets every value (when what they were worked out for changes).
    void clear() {
        slots_.clear();
        kept_ = 0;
    }

private:
    struct Key {
        std::uint64_t bits = 0;
        unsigned kind = 0;
    };
    struct Slot {
        bool filled = false;
        Key key;
        Value value{};
    };
    static constexpr std::size_t mask = (std::size_t{1} << SlotBits) - 1;
    static constexpr std::size_t max_kept = (std::size_t{3} << SlotBits) / 4;

    static Key key_of(double wind_speed, unsigned kind) {
        Key k;
        std::memcpy(&k.bits, &wind_speed, sizeof k.bits);
        k.kind = kind;
        return k;
    }
    // The bits mixed (Fibonacci hashing) so that nearby speeds spread over the table.
    static std::size_t first_slot(const Key& k) {
        const std::uint64_t mixed =
            (k.bits ^ (std::uint64_t{k.kind} << 63)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(mixed >> (64 - SlotBits));
    }

    std::vector<Slot> slots_;
    std::size_t kept_ = 0;
};

}  // namespace quarn
