#pragma once
// Writes one sproto struct at the stream's position: fields in ascending tag order, small
// integers and booleans inline in their 16-bit slot, everything else in the data part with a
// 32-bit length. Gaps between tags become skip slots.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Tavorine/Services/Net/Rpc/SprotoStream.h"
#include "Tavorine/Services/Net/Rpc/SprotoTypeBase.h"

namespace Tavorine::Sproto {

class StructWriter {
 public:
  // `fieldHint`: the number of fields the type declares; it sizes the header room up front.
  StructWriter(SprotoStream& stream, int fieldHint);
  // The exact number of slots the struct will use (skip slots included): the header is written
  // in place and Finish moves nothing.
  struct ExactSlots {
    int slots;
  };
  StructWriter(SprotoStream& stream, ExactSlots exact)
      : s_(stream), start_(stream.Position()), room_(exact.slots) {
    dataStart_ = start_ + 2 + 2 * std::size_t(room_);
    s_.Seek(dataStart_);
  }

  static constexpr int kMaxSkip = 0x8000;  // tags one skip slot (0xffff) can jump

  void WriteInteger(int tag, std::int64_t v) {
    if (v >= 0 && v <= kInlineMax) return Slot(tag, std::uint16_t((v + 1) * 2));
    WriteDataInteger(tag, v);
  }
  // Fixed-point integer(decimals): the value times 10^decimals, rounded.
  void WriteDecimal(int tag, double v, int decimals);
  void WriteBoolean(int tag, bool v) { Slot(tag, v ? 4 : 2); }
  void WriteDouble(int tag, double v);
  void WriteString(int tag, std::string_view v) {  // strings and binaries alike
    if (v.size() > 0xffffffffu) TooLong();
    Slot(tag, 0);
    s_.WriteU32(std::uint32_t(v.size()));
    s_.Write(v.data(), v.size());
  }
  void WriteStruct(int tag, const SprotoTypeBase& v);

  void WriteIntegers(int tag, std::span<const std::int64_t> v);
  void WriteDecimals(int tag, std::span<const double> v, int decimals);
  void WriteBooleans(int tag, const std::vector<bool>& v);
  void WriteDoubles(int tag, std::span<const double> v);
  void WriteStrings(int tag, std::span<const std::string> v);
  // Elements may be messages, pointers or unique_ptrs to messages.
  template <class Range>
  void WriteStructs(int tag, const Range& v) {
    std::size_t mark = BeginData(tag);
    for (const auto& e : v) WriteElement(Deref(e));
    EndData(mark);
  }

  // Closes the header; returns the struct's size. Nothing may be written after it.
  int Finish() {
    std::size_t slotsEnd = start_ + 2 + 2 * std::size_t(slots_);
    s_.PutU16(start_, std::uint16_t(slots_));
    if (dataStart_ != slotsEnd) CloseRoom(slotsEnd);
    return int(s_.Position() - start_);
  }

 private:
  // Throws for values with no 64-bit fixed-point form.
  static std::int64_t Scale(double v, int decimals);
  static const SprotoTypeBase& Deref(const SprotoTypeBase& m) { return m; }
  static const SprotoTypeBase& Deref(const SprotoTypeBase* m) { return *m; }
  template <class T>
  static const SprotoTypeBase& Deref(const std::unique_ptr<T>& m) { return *m; }

  static constexpr std::int64_t kInlineMax = 0x7ffe;

  // The common case inline: the next tag, with header room left.
  void Slot(int tag, std::uint16_t value) {
    if (tag == lastTag_ + 1 && slots_ < room_) {
      s_.PutU16(start_ + 2 + 2 * std::size_t(slots_++), value);
      lastTag_ = tag;
      return;
    }
    SlowSlot(tag, value);
  }
  void SlowSlot(int tag, std::uint16_t value);
  void CloseRoom(std::size_t slotsEnd);
  void PutSlot(std::uint16_t value);
  std::size_t BeginData(int tag) {
    Slot(tag, 0);
    std::size_t mark = s_.Position();
    s_.WriteU32(0);
    return mark;
  }
  void EndData(std::size_t mark) {
    std::size_t len = s_.Position() - mark - 4;
    if (len > 0xffffffffu) TooLong();
    s_.PutU32(mark, std::uint32_t(len));
  }
  [[noreturn]] static void TooLong();
  void WriteElement(const SprotoTypeBase& m) {
    std::size_t at = s_.Position();
    s_.WriteU32(0);
    m.encode(s_);
    s_.PutU32(at, std::uint32_t(s_.Position() - at - 4));
  }
  void WriteDataInteger(int tag, std::int64_t v);

  SprotoStream& s_;
  std::size_t start_;
  std::size_t dataStart_;  // where the data part begins while the header room is open
  int room_;               // slots that fit before dataStart_
  int slots_ = 0;
  int lastTag_ = -1;
};

}  // namespace Tavorine::Sproto
