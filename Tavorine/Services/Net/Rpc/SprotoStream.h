#pragma once
// The encoding stream: a growable byte buffer with a write position. Reused for every message,
// so in steady state it allocates nothing.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace Tavorine::Sproto {

class SprotoStream {
 public:
  std::size_t Position() const { return pos_; }
  // Moves the write position; bytes between the old and the new end are not meaningful.
  void Seek(std::size_t pos) {
    Ensure(pos);
    pos_ = pos;
  }

  void Write(const void* p, std::size_t n) {
    Ensure(pos_ + n);
    if (n) std::memcpy(buf_.data() + pos_, p, n);
    pos_ += n;
  }
  void WriteByte(std::uint8_t b) {
    Ensure(pos_ + 1);
    buf_[pos_++] = b;
  }
  // Room for n bytes at the position, which moves past them; the caller fills them.
  std::uint8_t* Extend(std::size_t n) {
    Ensure(pos_ + n);
    std::uint8_t* p = buf_.data() + pos_;
    pos_ += n;
    return p;
  }
  void WriteU16(std::uint16_t v) { WriteLE(v, 2); }
  void WriteU32(std::uint32_t v) { WriteLE(v, 4); }
  void WriteU64(std::uint64_t v) { WriteLE(v, 8); }

  // Overwrites bytes already written.
  void PutU16(std::size_t at, std::uint16_t v) { PutLE(at, v, 2); }
  void PutU32(std::size_t at, std::uint32_t v) { PutLE(at, v, 4); }

  // Moves the bytes [from, Position()) to start at `to`; the position moves with them.
  void Shift(std::size_t from, std::size_t to) {
    std::size_t n = pos_ - from;
    Ensure(to + n);
    std::memmove(buf_.data() + to, buf_.data() + from, n);
    pos_ = to + n;
  }

  // The bytes before the position.
  std::span<const std::uint8_t> Written() const { return {buf_.data(), pos_}; }

 private:
  void Ensure(std::size_t end) {
    if (end > buf_.size()) buf_.resize(std::max({end, buf_.size() * 2, std::size_t(256)}));
  }
  void WriteLE(std::uint64_t v, int n) {
    Ensure(pos_ + n);
    PutLE(pos_, v, n);
    pos_ += n;
  }
  void PutLE(std::size_t at, std::uint64_t v, int n) {
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(buf_.data() + at, &v, std::size_t(n));
  }

  std::vector<std::uint8_t> buf_;
  std::size_t pos_ = 0;
};

}  // namespace Tavorine::Sproto
