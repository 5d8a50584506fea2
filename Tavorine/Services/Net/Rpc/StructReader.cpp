#include "Tavorine/Services/Net/Rpc/StructReader.h"

#include <bit>

#include "Tavorine/Services/Net/Rpc/SprotoError.h"
#include "Tavorine/Services/Net/Rpc/StructWriter.h"

namespace Tavorine::Sproto {
namespace {

std::uint16_t U16(std::span<const std::uint8_t> d, std::size_t at) {
  return std::uint16_t(d[at] | (d[at + 1] << 8));
}

double Pow10(int decimals) {
  double m = 1;
  for (int i = 0; i < decimals; ++i) m *= 10;
  return m;
}

}  // namespace

std::uint32_t StructReader::U32(std::span<const std::uint8_t> d, std::size_t at) {
  return std::uint32_t(d[at]) | std::uint32_t(d[at + 1]) << 8 | std::uint32_t(d[at + 2]) << 16 |
         std::uint32_t(d[at + 3]) << 24;
}

std::uint64_t StructReader::U64(std::span<const std::uint8_t> d, std::size_t at) {
  return std::uint64_t(U32(d, at)) | std::uint64_t(U32(d, at + 4)) << 32;
}

StructReader::StructReader(std::span<const std::uint8_t> data, int depth) : buf_(data), depth_(depth) {
  if (data.size() < 2) throw SprotoError("sproto decode: truncated struct header");
  fields_ = U16(data, 0);
  std::size_t p = 2 + 2 * fields_;
  if (p > data.size()) throw SprotoError("sproto decode: field count past the end of the buffer");
  dataPos_ = p;
  for (std::size_t i = 0; i < fields_; ++i) {
    if (U16(data, 2 + 2 * i) != 0) continue;
    if (data.size() - p < 4 || U32(data, p) > data.size() - p - 4)
      throw SprotoError("sproto decode: field data past the end of the buffer");
    p += 4 + U32(data, p);
  }
  size_ = p;
}

void StructReader::Fail(const std::string& what) const {
  throw SprotoError("sproto decode: field tag " + std::to_string(tag_) + ": " + what);
}

int StructReader::ReadTag() {
  current_ = false;
  while (next_ < fields_) {
    std::uint16_t v = U16(buf_, 2 + 2 * next_++);
    ++tag_;
    if (v & 1) {
      tag_ += v / 2;
      continue;
    }
    value_ = v;
    data_ = {};
    if (v == 0) {
      std::size_t n = U32(buf_, dataPos_);
      data_ = buf_.subspan(dataPos_ + 4, n);
      dataPos_ += 4 + n;
    }
    current_ = true;
    return tag_;
  }
  return -1;
}

std::span<const std::uint8_t> StructReader::Data(const char* what) {
  if (!current_) Fail("no field to read");
  if (value_ != 0) Fail(std::string("expected ") + what + ", got an inline value");
  return data_;
}

std::int64_t StructReader::ReadInteger() {
  if (!current_) Fail("no field to read");
  if (value_ != 0) return value_ / 2 - 1;
  if (data_.size() == 4) return std::int32_t(U32(data_, 0));
  if (data_.size() == 8) return std::int64_t(U64(data_, 0));
  Fail("an integer of " + std::to_string(data_.size()) + " bytes");
}

double StructReader::ReadDecimal(int decimals) { return double(ReadInteger()) / Pow10(decimals); }

bool StructReader::ReadBoolean() {
  if (!current_) Fail("no field to read");
  if (value_ == 0) Fail("expected a boolean, got data");
  return value_ / 2 - 1 != 0;
}

double StructReader::ReadDouble() {
  std::span<const std::uint8_t> d = Data("a double");
  if (d.size() != 8) Fail("a double of " + std::to_string(d.size()) + " bytes");
  return std::bit_cast<double>(U64(d, 0));
}

std::span<const std::uint8_t> StructReader::ReadBytes() { return Data("a string"); }

std::string StructReader::ReadString() {
  std::span<const std::uint8_t> d = ReadBytes();
  return std::string(d.begin(), d.end());
}

void StructReader::ReadStruct(SprotoTypeBase& into) { into.Decode(Data("a struct"), depth_ + 1); }

template <class T, class Get>
std::vector<T> StructReader::Fixed(std::span<const std::uint8_t> d, std::size_t width, Get get) {
  // width 0: integers, 4 or 8 bytes each as the array says
  std::vector<T> out;
  if (d.empty()) return out;
  std::size_t w = d[0];
  bool ok = width ? w == width : (w == 4 || w == 8);
  if (!ok) Fail("array element width " + std::to_string(w));
  if ((d.size() - 1) % w) Fail("array length is not a multiple of its element width");
  out.reserve((d.size() - 1) / w);
  for (std::size_t p = 1; p < d.size(); p += w) out.push_back(get(d, p, w));
  return out;
}

std::vector<std::int64_t> StructReader::ReadIntegers() {
  return Fixed<std::int64_t>(Data("an array"), 0, [](auto d, std::size_t p, std::size_t w) {
    return w == 4 ? std::int64_t(std::int32_t(U32(d, p))) : std::int64_t(U64(d, p));
  });
}

std::vector<double> StructReader::ReadDecimals(int decimals) {
  std::vector<std::int64_t> raw = ReadIntegers();
  std::vector<double> out;
  out.reserve(raw.size());
  double m = Pow10(decimals);
  for (std::int64_t v : raw) out.push_back(double(v) / m);
  return out;
}

std::vector<bool> StructReader::ReadBooleans() {
  std::span<const std::uint8_t> d = Data("an array");
  std::vector<bool> out(d.size());
  for (std::size_t i = 0; i < d.size(); ++i) out[i] = d[i] != 0;
  return out;
}

std::vector<double> StructReader::ReadDoubles() {
  return Fixed<double>(Data("an array"), 8, [](auto d, std::size_t p, std::size_t) {
    return std::bit_cast<double>(U64(d, p));
  });
}

std::vector<std::string> StructReader::ReadStrings() {
  std::vector<std::string> out;
  ForEachElement([&](std::span<const std::uint8_t> e) { out.emplace_back(e.begin(), e.end()); });
  return out;
}

}  // namespace Tavorine::Sproto
