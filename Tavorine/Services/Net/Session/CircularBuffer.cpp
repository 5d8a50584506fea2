#include "Tavorine/Services/Net/Session/CircularBuffer.h"

#include <algorithm>
#include <cstring>

namespace Tavorine {

CircularBuffer::CircularBuffer(int capacityPower)
    : mBuffer(static_cast<std::size_t>(PowerOfTwo(capacityPower)), 0),
      mCapacity(PowerOfTwo(capacityPower)),
      mCapacityMask(mCapacity - 1) {}

int CircularBuffer::GetStoredSize() const {
  if (mHead > mTail) return mHead - mTail;
  if (mHead < mTail) return mHead + mCapacity - mTail;
  return 0;
}

bool CircularBuffer::Write(std::span<const std::uint8_t> data) {
  if (data.size() >= static_cast<std::size_t>(mCapacity)) return false;
  const int bytes = static_cast<int>(data.size());
  if (GetStoredSize() + bytes >= mCapacity) return false;
  const int first = std::min(bytes, mCapacity - mHead);
  if (first > 0) std::memcpy(mBuffer.data() + mHead, data.data(), static_cast<std::size_t>(first));
  if (bytes > first) std::memcpy(mBuffer.data(), data.data() + first, static_cast<std::size_t>(bytes - first));
  mHead = (mHead + bytes) & mCapacityMask;
  return true;
}

bool CircularBuffer::Peek(std::span<std::uint8_t> dest) const {
  if (dest.size() > static_cast<std::size_t>(GetStoredSize())) return false;
  const int bytes = static_cast<int>(dest.size());
  const int first = std::min(bytes, mCapacity - mTail);
  if (first > 0) std::memcpy(dest.data(), mBuffer.data() + mTail, static_cast<std::size_t>(first));
  if (bytes > first) std::memcpy(dest.data() + first, mBuffer.data(), static_cast<std::size_t>(bytes - first));
  return true;
}

bool CircularBuffer::Read(std::span<std::uint8_t> dest) {
  if (!Peek(dest)) return false;
  mTail = (mTail + static_cast<int>(dest.size())) & mCapacityMask;
  return true;
}

bool CircularBuffer::Remove(int bytes) {
  if (bytes < 0 || bytes > GetStoredSize()) return false;
  mTail = (mTail + bytes) & mCapacityMask;
  return true;
}

}  // namespace Tavorine
