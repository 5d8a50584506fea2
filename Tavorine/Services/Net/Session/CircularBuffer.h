#pragma once
// A byte ring of 2^n bytes. Equal indices mean empty, so it holds at most 2^n - 1 bytes.
// Not synchronised: each owner guards its ring.
#include <cstdint>
#include <span>
#include <vector>

namespace Tavorine {

class CircularBuffer {
 public:
  explicit CircularBuffer(int capacityPower);

  static std::int32_t PowerOfTwo(int e) { return e <= 0 ? 1 : 2 * PowerOfTwo(e - 1); }

  int GetStoredSize() const;
  int Capacity() const { return mCapacity; }
  int FreeSize() const { return mCapacity - 1 - GetStoredSize(); }

  // All-or-nothing: false and nothing changed when the ring cannot take / does not hold the bytes.
  bool Write(std::span<const std::uint8_t> data);
  bool Peek(std::span<std::uint8_t> dest) const;
  bool Read(std::span<std::uint8_t> dest);
  bool Remove(int bytes);
  void Clear() { mHead = mTail = 0; }

  std::span<const std::uint8_t> GetBuffer() const { return mBuffer; }

 private:
  std::vector<std::uint8_t> mBuffer;
  std::int32_t mCapacity;
  std::int32_t mCapacityMask;
  std::int32_t mHead = 0;  // next write
  std::int32_t mTail = 0;  // oldest stored byte
};

}  // namespace Tavorine
