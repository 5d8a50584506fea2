#pragma once
// A bounded little-endian reader over the bytes of a map data file. Every read checks the bytes
// left first; a read past the end, a length that does not fit, or a varint longer than five
// bytes sets the failure once (with its offset) and every later read returns zero values, so a
// parser can read a whole record and test ok() afterwards.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Client {

class MapByteReader {
 public:
  explicit MapByteReader(std::string_view bytes) : p_(bytes.data()), n_(bytes.size()) {}

  bool ok() const { return error_ == nullptr; }
  const char* error() const { return error_; }
  std::size_t offset() const { return ok() ? pos_ : failedAt_; }
  std::size_t remaining() const { return n_ - pos_; }
  bool AtEnd() const { return pos_ == n_; }

  std::int32_t Int32() {
    std::uint32_t v = 0;
    if (!Need(4)) return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(p_ + pos_);
    v = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    pos_ += 4;
    return static_cast<std::int32_t>(v);
  }
  float Float() {
    const std::uint32_t u = static_cast<std::uint32_t>(Int32());
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  std::uint8_t Byte() {
    if (!Need(1)) return 0;
    return static_cast<std::uint8_t>(p_[pos_++]);
  }
  bool Bool() { return Byte() != 0; }
  // A length-prefixed UTF-8 string (7-bit groups, lowest first), viewing the file's bytes.
  std::string_view String() {
    std::uint32_t len = 0;
    for (int shift = 0;; shift += 7) {
      if (shift == 35) return Fail("string length of more than five bytes");
      if (!Need(1)) return {};
      const auto b = static_cast<unsigned char>(p_[pos_++]);
      if (shift == 28 && (b & 0x70)) return Fail("string length above 2^32");
      len |= std::uint32_t(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    if (len > remaining()) return Fail("string length past the end");
    std::string_view s(p_ + pos_, len);
    pos_ += len;
    return s;
  }
  // Fails the read for a reason of the caller's (a count that cannot be right).
  std::string_view Fail(const char* why) {
    if (ok()) error_ = why, failedAt_ = pos_;
    pos_ = n_;
    return {};
  }

 private:
  bool Need(std::size_t k) {
    if (!ok()) return false;
    if (k > remaining()) {
      Fail("end of data");
      return false;
    }
    return true;
  }
  const char* p_;
  std::size_t n_;
  std::size_t pos_ = 0;
  const char* error_ = nullptr;
  std::size_t failedAt_ = 0;
};

}  // namespace Client
