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
  int Capacity() const { return capacity_; }
  int FreeSize() const { return capacity_ - 1 - GetStoredSize(); }

  // All-or-nothing: false and nothing changed when the ring cannot take / does not hold the bytes.
  bool Write(std::span<const std::uint8_t> data);
  bool Peek(std::span<std::uint8_t> dest) const;
  bool Read(std::span<std::uint8_t> dest);
  bool Remove(int bytes);
  void Clear() { head_ = tail_ = 0; }

  std::span<const std::uint8_t> GetBuffer() const { return buffer_; }

 private:
  std::vector<std::uint8_t> buffer_;
  std::int32_t capacity_;
  std::int32_t capacityMask_;
  std::int32_t head_ = 0;  // next write
  std::int32_t tail_ = 0;  // oldest stored byte
};

}  // namespace Tavorine
