#pragma once
// Reads one sproto struct. The header's slot count is checked when the reader is made and each
// data-part length when ReadTag reaches it, so a decode never reads past its buffer and walks
// the header once; ReadTag visits the present fields in tag order and one Read* call interprets
// the current field. Fields nobody reads (unknown tags) are skipped by the next ReadTag.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "Tavorine/Services/Net/Rpc/SprotoTypeBase.h"

namespace Tavorine::Sproto {

class StructReader {
 public:
  explicit StructReader(std::span<const std::uint8_t> data, int depth = 0) : buf_(data), depth_(depth) {
    if (data.size() < 2) TruncatedHeader();
    fields_ = U16(data.data());
    dataPos_ = 2 + 2 * fields_;
    if (dataPos_ > data.size()) CountPastEnd();
  }

  // The tag of the next present field, or -1 after the last.
  int ReadTag() {
    current_ = false;
    while (next_ < fields_) {
      std::uint16_t v = U16(buf_.data() + 2 + 2 * next_++);
      ++tag_;
      if (v & 1) {
        tag_ += v / 2;
        continue;
      }
      value_ = v;
      if (v == 0) {
        std::size_t left = buf_.size() - dataPos_;
        std::uint32_t n;
        if (left < 4 || (n = U32(buf_.data() + dataPos_)) > left - 4) DataPastEnd();
        data_ = buf_.subspan(dataPos_ + 4, n);
        dataPos_ += 4 + std::size_t(n);
      }
      current_ = true;
      return tag_;
    }
    return -1;
  }

  std::int64_t ReadInteger() {
    if (current_ && value_ != 0) return value_ / 2 - 1;
    return ReadDataInteger();
  }
  double ReadDecimal(int decimals);
  bool ReadBoolean() {
    if (current_ && value_ != 0) return value_ / 2 - 1 != 0;
    BadBoolean();
  }
  double ReadDouble();
  std::string ReadString();
  std::span<const std::uint8_t> ReadBytes() { return Data("a string"); }
  void ReadStruct(SprotoTypeBase& into);

  std::vector<std::int64_t> ReadIntegers();
  std::vector<double> ReadDecimals(int decimals);
  std::vector<bool> ReadBooleans();
  std::vector<double> ReadDoubles();
  std::vector<std::string> ReadStrings();

  // The same reads into a value the caller keeps between messages, reusing its storage.
  void ReadString(std::string& into);
  void ReadIntegers(std::vector<std::int64_t>& into);
  void ReadDecimals(int decimals, std::vector<double>& into);
  void ReadBooleans(std::vector<bool>& into);
  void ReadDoubles(std::vector<double>& into);
  void ReadStrings(std::vector<std::string>& into);
  // `next()` returns the message each element decodes into, in order.
  template <class Next>
  void ReadStructs(Next next) {
    ForEachElement([&](std::span<const std::uint8_t> e) { next().Decode(e, depth_ + 1); });
  }

  // The struct array's elements as spans, with the depth they decode at; for decoders that
  // decode elements themselves.
  template <class Fn>
  void ReadStructSpans(Fn fn) {
    ForEachElement([&](std::span<const std::uint8_t> e) { fn(e, depth_ + 1); });
  }
  std::span<const std::uint8_t> ReadStructSpan() { return Data("a struct"); }
  int Depth() const { return depth_; }

  // A reader standing on one field whose slot (and data entry, when the slot is 0) a decoder
  // has already walked itself; its Read* calls interpret that field with the usual checks.
  static StructReader OnField(int tag, std::uint16_t slot, std::span<const std::uint8_t> data, int depth) {
    StructReader r(depth);
    r.buf_ = data;
    r.tag_ = tag;
    r.current_ = true;
    r.value_ = slot;
    r.data_ = data;
    return r;
  }
  // For decoders that walk the struct themselves: the whole buffer, untouched by ReadTag, and
  // marking it walked up to `size` bytes (what Finish then returns).
  std::span<const std::uint8_t> Whole() const { return buf_; }
  void Walked(std::size_t size) {
    next_ = fields_;
    dataPos_ = size;
    current_ = false;
  }
  [[noreturn]] static void Truncated() { TruncatedHeader(); }
  [[noreturn]] static void CountPast() { CountPastEnd(); }
  [[noreturn]] static void DataPast() { DataPastEnd(); }
  [[noreturn]] static void FailAt(int tag, const char* what);

  // Bytes the struct occupies: header, slots and every data-part entry (checks the fields not
  // yet visited).
  std::size_t Size() const;
  // Visits the remaining fields (checking them) and returns Size().
  std::size_t Finish() {
    while (ReadTag() >= 0) {
    }
    return dataPos_;
  }

 private:
  explicit StructReader(int depth) : depth_(depth), fields_(0), dataPos_(0) {}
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
  std::span<const std::uint8_t> Data(const char* what) {
    if (!current_ || value_ != 0) NotData(what);
    return data_;
  }
  [[noreturn]] void NotData(const char* what) const;
  [[noreturn]] static void DataPastEnd();
  [[noreturn]] static void TruncatedHeader();
  [[noreturn]] static void CountPastEnd();
  [[noreturn]] void BadBoolean() const;
  std::int64_t ReadDataInteger();
  [[noreturn]] void Fail(const std::string& what) const;
  static std::uint16_t U16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
  static std::uint32_t U32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  static std::uint32_t U32(std::span<const std::uint8_t> d, std::size_t at) { return U32(d.data() + at); }
  static std::uint64_t U64(std::span<const std::uint8_t> d, std::size_t at) {
    std::uint64_t v;
    std::memcpy(&v, d.data() + at, 8);
    return v;
  }
  template <class T, class Get>
  void Fixed(std::span<const std::uint8_t> d, std::size_t width, Get get, std::vector<T>& out);

  std::span<const std::uint8_t> buf_;
  int depth_;
  std::size_t fields_;
  std::size_t next_ = 0;     // next slot
  std::size_t dataPos_;      // next data-part entry
  int tag_ = -1;
  bool current_ = false;
  std::uint16_t value_ = 0;  // current slot
  std::span<const std::uint8_t> data_;  // current data-part entry
};

}  // namespace Tavorine::Sproto
