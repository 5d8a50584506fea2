/*
 * Encodes a struct as a slot count, 16-bit field slots and a data part. The constructor reserves
 * header room and seeks past it, so slots and data grow side by side. Each write claims its slot
 * first and then appends data, because claiming a slot may widen the header and move the data
 * already written. Finish stores the count and calls CloseRoom if room is left over.
 */
#include "Tavorine/Services/Net/Rpc/StructWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "Tavorine/Services/Net/Rpc/SprotoError.h"

namespace Tavorine::Sproto {
namespace {

constexpr int kMaxSlots = 0xffff;

bool FitsInt32(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

StructWriter::StructWriter(SprotoStream& stream, int fieldHint)
    : s_(stream), start_(stream.Position()), room_(std::max(fieldHint, 1) * 2) {
  // A field needs at most two slots: one to skip the gap before it, one for itself.
  dataStart_ = start_ + 2 + 2 * std::size_t(room_);
  s_.Seek(dataStart_);
}

void StructWriter::PutSlot(std::uint16_t value) {
  // The count is stored in 16 bits, so 0xffff slots is the limit.
  if (slots_ == kMaxSlots) throw SprotoError("sproto encode: too many field slots");
  if (slots_ == room_) {
    int more = std::max(1, std::min(room_, kMaxSlots - room_));
    // Doubling the room keeps these moves rare. A length mark stays valid, since BeginData takes
    // it only after its slot is placed.
    s_.Shift(dataStart_, dataStart_ + 2 * std::size_t(more));
    dataStart_ += 2 * std::size_t(more);
    room_ += more;
  }
  s_.PutU16(start_ + 2 + 2 * std::size_t(slots_), value);
  ++slots_;
}

void StructWriter::SlowSlot(int tag, std::uint16_t value) {
  // Since lastTag_ starts at -1, this also rejects negative tags.
  if (tag <= lastTag_)
    throw SprotoError("sproto encode: tag " + std::to_string(tag) + " written after tag " +
                      std::to_string(lastTag_));
  for (int gap = tag - lastTag_ - 1; gap > 0;) {
    int n = std::min(gap, kMaxSkip);
    // Odd values are skips, even ones are fields. Going from tag 1 to tag 5 leaves a gap of 3,
    // written as 5.
    PutSlot(std::uint16_t(2 * n - 1));
    gap -= n;
  }
  PutSlot(value);
  lastTag_ = tag;
}

void StructWriter::TooLong() { throw SprotoError("sproto encode: field too long"); }

void StructWriter::WriteDataInteger(int tag, std::int64_t v) {
  // The length is known: written with the value, nothing patched afterwards.
  Slot(tag, 0);
  // Negatives and values above kInlineMax arrive here; -1 takes 4 bytes, 2^40 takes 8.
  const std::uint32_t n = FitsInt32(v) ? 4 : 8;
  std::uint8_t* p = s_.Extend(4 + n);
  std::memcpy(p, &n, 4);
  if (n == 4) {
    const std::uint32_t w = std::uint32_t(v);
    std::memcpy(p + 4, &w, 4);
  } else {
    std::memcpy(p + 4, &v, 8);
  }
}

std::int64_t StructWriter::Scale(double v, int decimals) {
  double m = 1;
  for (int i = 0; i < decimals; ++i) m *= 10;
  double scaled = v * m;
  // 2^63 is exactly representable; anything at or beyond it (or NaN) has no 64-bit form.
  if (!(std::fabs(scaled) < 9223372036854775808.0))
    throw SprotoError("sproto encode: fixed-point value out of range");
  // Halves round away from zero: 0.125 with 2 decimals becomes 13.
  return std::llround(scaled);
}

void StructWriter::WriteDecimal(int tag, double v, int decimals) { WriteInteger(tag, Scale(v, decimals)); }

void StructWriter::WriteDouble(int tag, double v) {
  std::size_t mark = BeginData(tag);
  s_.WriteU64(std::bit_cast<std::uint64_t>(v));
  EndData(mark);
}

void StructWriter::WriteStruct(int tag, const SprotoTypeBase& v) {
  std::size_t mark = BeginData(tag);
  v.encode(s_);
  EndData(mark);
}

void StructWriter::WriteIntegers(int tag, std::span<const std::int64_t> v) {
  std::size_t mark = BeginData(tag);
  if (!v.empty()) {
    // One wide element widens the whole array: {1, 2^40} takes 1 + 16 bytes. An empty array has no
    // width byte, just length 0.
    bool wide = std::any_of(v.begin(), v.end(), [](std::int64_t x) { return !FitsInt32(x); });
    s_.WriteByte(wide ? 8 : 4);
    for (std::int64_t x : v) wide ? s_.WriteU64(std::uint64_t(x)) : s_.WriteU32(std::uint32_t(x));
  }
  EndData(mark);
}

void StructWriter::WriteDecimals(int tag, std::span<const double> v, int decimals) {
  std::vector<std::int64_t> scaled;
  scaled.reserve(v.size());
  // Scaling everything first means an out-of-range value throws before the stream is touched.
  for (double x : v) scaled.push_back(Scale(x, decimals));
  WriteIntegers(tag, scaled);
}

void StructWriter::WriteBooleans(int tag, const std::vector<bool>& v) {
  std::size_t mark = BeginData(tag);
  for (bool b : v) s_.WriteByte(b ? 1 : 0);
  EndData(mark);
}

void StructWriter::WriteDoubles(int tag, std::span<const double> v) {
  std::size_t mark = BeginData(tag);
  if (!v.empty()) {
    s_.WriteByte(8);
    for (double x : v) s_.WriteU64(std::bit_cast<std::uint64_t>(x));
  }
  EndData(mark);
}

void StructWriter::WriteStrings(int tag, std::span<const std::string> v) {
  std::size_t mark = BeginData(tag);
  for (const std::string& x : v) {
    s_.WriteU32(std::uint32_t(x.size()));
    s_.Write(x.data(), x.size());
  }
  EndData(mark);
}

void StructWriter::CloseRoom(std::size_t slotsEnd) {
  // With a hint of 3 and 3 slots used, data moves from start_ + 14 to start_ + 8.
  s_.Shift(dataStart_, slotsEnd);
  dataStart_ = slotsEnd;
  room_ = slots_;
}

}  // namespace Tavorine::Sproto
