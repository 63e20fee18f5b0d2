// The loaded forcing values for the preview: 32-bit floats in file order, 5 (Type A) or
// 7 (Type B) per record, no header.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace quarn {

class ForcingBuffer {
public:
    void append(float value) { values_.push_back(value); }
    // Drops the values and gives their memory back.
    void release() { std::vector<float>().swap(values_); }
    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    // The value at a position, or nothing when the buffer holds fewer values.
    std::optional<float> at(std::size_t index) const {
        if (index >= values_.size()) return std::nullopt;
        return values_[index];
    }
    // Bytes held by the values (the preview's memory cost).
    std::size_t capacity_bytes() const { return values_.capacity() * sizeof(float); }
    void reserve(std::size_t count) { values_.reserve(count); }

private:
    std::vector<float> values_;
};

}  // namespace quarn
