/*
 * Interprets the field that ReadTag has stopped on, as a scalar, a nested struct or an array, and
 * raises the decoding errors. A non-zero slot holds a small integer or boolean inline, while a
 * slot of 0 means the value lies in the data part. Integer, decimal and double arrays share Fixed,
 * and string arrays go through ForEachElement. Reading before ReadTag has found a field throws.
 */
#include "Tavorine/Services/Net/Rpc/StructReader.h"

#include <bit>
#include <cstring>

#include "Tavorine/Services/Net/Rpc/SprotoError.h"
#include "Tavorine/Services/Net/Rpc/StructWriter.h"

namespace Tavorine::Sproto {
namespace {

// Exact for the 0..18 decimals a schema accepts, since a double represents powers of ten up to
// 10^22 without rounding.
double Pow10(int decimals) {
  double m = 1;
  for (int i = 0; i < decimals; ++i) m *= 10;
  return m;
}

}  // namespace

void StructReader::TruncatedHeader() { throw SprotoError("sproto decode: truncated struct header"); }

void StructReader::CountPastEnd() { throw SprotoError("sproto decode: field count past the end of the buffer"); }

// Walks a copy to the end, so this reader keeps its current field and position.
std::size_t StructReader::Size() const {
  StructReader rest = *this;
  return rest.Finish();
}

void StructReader::Fail(const std::string& what) const {
  throw SprotoError("sproto decode: field tag " + std::to_string(tag_) + ": " + what);
}

void StructReader::FailAt(int tag, const char* what) {
  throw SprotoError("sproto decode: field tag " + std::to_string(tag) + ": " + what);
}

// Data calls this for two different causes, told apart here so that the message names the right
// one.
void StructReader::NotData(const char* what) const {
  if (!current_) Fail("no field to read");
  Fail(std::string("expected ") + what + ", got an inline value");
}

void StructReader::DataPastEnd() { throw SprotoError("sproto decode: field data past the end of the buffer"); }

std::int64_t StructReader::ReadDataInteger() {
  if (!current_) Fail("no field to read");
  // Going through int32_t extends the sign: four bytes of 0xff read as -1, not 4294967295.
  if (data_.size() == 4) return std::int32_t(U32(data_, 0));
  if (data_.size() == 8) return std::int64_t(U64(data_, 0));
  Fail("an integer of " + std::to_string(data_.size()) + " bytes");
}

// Works for inline and data values alike: slot 2502 gives 2502 / 2 - 1 = 1250, which with 2
// decimals reads as 12.5.
double StructReader::ReadDecimal(int decimals) { return double(ReadInteger()) / Pow10(decimals); }

void StructReader::BadBoolean() const {
  if (!current_) Fail("no field to read");
  Fail("expected a boolean, got data");
}

double StructReader::ReadDouble() {
  std::span<const std::uint8_t> d = Data("a double");
  if (d.size() != 8) Fail("a double of " + std::to_string(d.size()) + " bytes");
  return std::bit_cast<double>(U64(d, 0));
}

std::string StructReader::ReadString() {
  std::span<const std::uint8_t> d = ReadBytes();
  return std::string(d.begin(), d.end());
}

void StructReader::ReadString(std::string& into) {
  std::span<const std::uint8_t> d = ReadBytes();
  into.assign(reinterpret_cast<const char*>(d.data()), d.size());
}

// The added level is what lets Decode refuse nesting beyond kMaxDepth.
void StructReader::ReadStruct(SprotoTypeBase& into) { into.Decode(Data("a struct"), depth_ + 1); }

template <class T, class Get>
void StructReader::Fixed(std::span<const std::uint8_t> d, std::size_t width, Get get, std::vector<T>& out) {
  // width 0: integers, 4 or 8 bytes each as the array says
  out.clear();
  // An empty array may come with no width byte at all, so this must precede the read of d[0].
  if (d.empty()) return;
  // The first byte gives the element width: a 9-byte field with width 4 holds (9 - 1) / 4 = 2
  // elements.
  std::size_t w = d[0];
  bool ok = width ? w == width : (w == 4 || w == 8);
  if (!ok) Fail("array element width " + std::to_string(w));
  // With no remainder, the loop below ends exactly at d.size(), and each get has w bytes left to
  // read.
  if ((d.size() - 1) % w) Fail("array length is not a multiple of its element width");
  out.resize((d.size() - 1) / w);
  T* o = out.data();
  for (std::size_t p = 1; p < d.size(); p += w) *o++ = get(d.data() + p, w);
}

namespace {

std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Expects w to be 4 or 8, which Fixed has checked. The elements follow a single width byte and may
// be unaligned, hence memcpy instead of a pointer cast.
std::int64_t LoadInt(const std::uint8_t* p, std::size_t w) {
  if (w == 4) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  return std::int64_t(Load64(p));
}

}  // namespace

void StructReader::ReadIntegers(std::vector<std::int64_t>& into) { Fixed<std::int64_t>(Data("an array"), 0, LoadInt, into); }

std::vector<std::int64_t> StructReader::ReadIntegers() {
  std::vector<std::int64_t> out;
  ReadIntegers(out);
  return out;
}

void StructReader::ReadDecimals(int decimals, std::vector<double>& into) {
  // Computed once for the whole array and captured by the element reader.
  double m = Pow10(decimals);
  Fixed<double>(Data("an array"), 0, [m](const std::uint8_t* p, std::size_t w) { return double(LoadInt(p, w)) / m; },
                into);
}

std::vector<double> StructReader::ReadDecimals(int decimals) {
  std::vector<double> out;
  ReadDecimals(decimals, out);
  return out;
}

void StructReader::ReadBooleans(std::vector<bool>& into) {
  std::span<const std::uint8_t> d = Data("an array");
  // Boolean arrays have no width byte: each data byte is one element, so the field's length is the
  // count.
  into.resize(d.size());
  for (std::size_t i = 0; i < d.size(); ++i) into[i] = d[i] != 0;
}

std::vector<bool> StructReader::ReadBooleans() {
  std::vector<bool> out;
  ReadBooleans(out);
  return out;
}

void StructReader::ReadDoubles(std::vector<double>& into) {
  // The fixed width of 8 makes an array of 4-byte elements fail instead of being read as doubles.
  Fixed<double>(Data("an array"), 8, [](const std::uint8_t* p, std::size_t) { return std::bit_cast<double>(Load64(p)); },
                into);
}

std::vector<double> StructReader::ReadDoubles() {
  std::vector<double> out;
  ReadDoubles(out);
  return out;
}

void StructReader::ReadStrings(std::vector<std::string>& into) {
  // Elements keep their strings' storage; the count is whatever the message holds.
  std::size_t k = 0;
  ForEachElement([&](std::span<const std::uint8_t> e) {
    if (k == into.size()) into.emplace_back();
    into[k++].assign(reinterpret_cast<const char*>(e.data()), e.size());
  });
  // Drops what a longer earlier message left: if the vector held 5 strings and this field has 2, k
  // is 2 and the last 3 go.
  into.resize(k);
}

std::vector<std::string> StructReader::ReadStrings() {
  std::vector<std::string> out;
  ReadStrings(out);
  return out;
}

}  // namespace Tavorine::Sproto
