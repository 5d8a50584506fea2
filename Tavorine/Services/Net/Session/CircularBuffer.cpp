/*
 * A fixed-size byte ring: writes advance head_, reads advance tail_, and both wrap by mask, which
 * requires a power-of-two capacity. Equal indices mean empty, so at most capacity_ - 1 bytes are
 * stored. Transfers are all or nothing.
 */
#include "Tavorine/Services/Net/Session/CircularBuffer.h"

#include <algorithm>
#include <cstring>

namespace Tavorine {

CircularBuffer::CircularBuffer(int capacityPower)
    : buffer_(static_cast<std::size_t>(PowerOfTwo(capacityPower)), 0),
      capacity_(PowerOfTwo(capacityPower)),
      capacityMask_(capacity_ - 1) {}

int CircularBuffer::GetStoredSize() const {
  if (head_ > tail_) return head_ - tail_;
  // Here the data wraps: capacity 8, head_ 2 and tail_ 6 give 4 bytes.
  if (head_ < tail_) return head_ + capacity_ - tail_;
  return 0;
}

bool CircularBuffer::Write(std::span<const std::uint8_t> data) {
  // Tested before the cast, so a huge size cannot be narrowed to a small int.
  if (data.size() >= static_cast<std::size_t>(capacity_)) return false;
  const int bytes = static_cast<int>(data.size());
  // Filling the last byte would make head_ equal tail_ and look empty.
  if (GetStoredSize() + bytes >= capacity_) return false;
  // Up to the array's end first, then the rest from index 0.
  const int first = std::min(bytes, capacity_ - head_);
  if (first > 0) std::memcpy(buffer_.data() + head_, data.data(), static_cast<std::size_t>(first));
  if (bytes > first) std::memcpy(buffer_.data(), data.data() + first, static_cast<std::size_t>(bytes - first));
  head_ = (head_ + bytes) & capacityMask_;
  return true;
}

bool CircularBuffer::Peek(std::span<std::uint8_t> dest) const {
  if (dest.size() > static_cast<std::size_t>(GetStoredSize())) return false;
  const int bytes = static_cast<int>(dest.size());
  const int first = std::min(bytes, capacity_ - tail_);
  if (first > 0) std::memcpy(dest.data(), buffer_.data() + tail_, static_cast<std::size_t>(first));
  if (bytes > first) std::memcpy(dest.data() + first, buffer_.data(), static_cast<std::size_t>(bytes - first));
  return true;
}

bool CircularBuffer::Read(std::span<std::uint8_t> dest) {
  if (!Peek(dest)) return false;
  tail_ = (tail_ + static_cast<int>(dest.size())) & capacityMask_;
  return true;
}

bool CircularBuffer::Remove(int bytes) {
  // A negative count would move tail_ back over consumed bytes.
  if (bytes < 0 || bytes > GetStoredSize()) return false;
  tail_ = (tail_ + bytes) & capacityMask_;
  return true;
}

}  // namespace Tavorine
