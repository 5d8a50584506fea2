#pragma once
// Reads one sproto struct. The whole header and the data-part lengths are checked when the
// reader is made, so a decode never reads past its buffer; then ReadTag walks the present
// fields in tag order and one Read* call interprets the current field. Fields nobody reads
// (unknown tags) are skipped by the next ReadTag.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Tavorine/Services/Net/Rpc/SprotoTypeBase.h"

namespace Tavorine::Sproto {

class StructReader {
 public:
  explicit StructReader(std::span<const std::uint8_t> data, int depth = 0);

  // The tag of the next present field, or -1 after the last.
  int ReadTag();

  std::int64_t ReadInteger();
  double ReadDecimal(int decimals);
  bool ReadBoolean();
  double ReadDouble();
  std::string ReadString();
  std::span<const std::uint8_t> ReadBytes();
  void ReadStruct(SprotoTypeBase& into);

  std::vector<std::int64_t> ReadIntegers();
  std::vector<double> ReadDecimals(int decimals);
  std::vector<bool> ReadBooleans();
  std::vector<double> ReadDoubles();
  std::vector<std::string> ReadStrings();
  // `next()` returns the message each element decodes into, in order.
  template <class Next>
  void ReadStructs(Next next) {
    ForEachElement([&](std::span<const std::uint8_t> e) { next().Decode(e, depth_ + 1); });
  }

  // Bytes the struct occupies: header, slots and every data-part entry.
  std::size_t Size() const { return size_; }

 private:
  template <class Fn>
  void ForEachElement(Fn fn) {
    std::span<const std::uint8_t> d = Data("an array");
    std::size_t p = 0;
    while (p < d.size()) {
      if (d.size() - p < 4) Fail("truncated array element length");
      std::size_t n = U32(d, p);
      p += 4;
      if (n > d.size() - p) Fail("array element past the end of the field");
      fn(d.subspan(p, n));
      p += n;
    }
  }
  std::span<const std::uint8_t> Data(const char* what);
  [[noreturn]] void Fail(const std::string& what) const;
  static std::uint32_t U32(std::span<const std::uint8_t> d, std::size_t at);
  static std::uint64_t U64(std::span<const std::uint8_t> d, std::size_t at);
  template <class T, class Get>
  std::vector<T> Fixed(std::span<const std::uint8_t> d, std::size_t width, Get get);

  std::span<const std::uint8_t> buf_;
  int depth_;
  std::size_t fields_;
  std::size_t size_;
  std::size_t next_ = 0;     // next slot
  std::size_t dataPos_;      // next data-part entry
  int tag_ = -1;
  bool current_ = false;
  std::uint16_t value_ = 0;  // current slot
  std::span<const std::uint8_t> data_;  // current data-part entry
};

}  // namespace Tavorine::Sproto
