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

  void WriteInteger(int tag, std::int64_t v);
  // Fixed-point integer(decimals): the value times 10^decimals, rounded.
  void WriteDecimal(int tag, double v, int decimals);
  void WriteBoolean(int tag, bool v);
  void WriteDouble(int tag, double v);
  void WriteString(int tag, std::string_view v);  // strings and binaries alike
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
  int Finish();

 private:
  // Throws for values with no 64-bit fixed-point form.
  static std::int64_t Scale(double v, int decimals);
  static const SprotoTypeBase& Deref(const SprotoTypeBase& m) { return m; }
  static const SprotoTypeBase& Deref(const SprotoTypeBase* m) { return *m; }
  template <class T>
  static const SprotoTypeBase& Deref(const std::unique_ptr<T>& m) { return *m; }

  void Slot(int tag, std::uint16_t value);
  void PutSlot(std::uint16_t value);
  std::size_t BeginData(int tag);
  void EndData(std::size_t mark);
  void WriteElement(const SprotoTypeBase& m);

  SprotoStream& s_;
  std::size_t start_;
  std::size_t dataStart_;  // where the data part begins while the header room is open
  int room_;               // slots that fit before dataStart_
  int slots_ = 0;
  int lastTag_ = -1;
};

}  // namespace Tavorine::Sproto
