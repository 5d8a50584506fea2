// The invariant number reader under each caller's rules (runtime, table cells, stored values):
// any text gives a value, bad text or an overflow, never a crash; the stored rules accept no more
// than the runtime's; and every value read (or taken from the input's bits) prints as a text
// that reads back to the same bits.
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Text.h"
#include "Tavorine/Core/Text/InvariantNumbers.h"
#include "Tavorine/Services/Data/Text/CellText.h"

namespace {

template <class F>
bool Same(F a, F b) {
  if (std::isnan(a)) return std::isnan(b);
  return std::bit_cast<std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>>(a) ==
         std::bit_cast<std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>>(b);
}

void Check(bool ok) {
  if (!ok) std::abort();
}

// The stored form keeps a negative zero; the display form prints it as "0".
void RoundTrip(float v) {
  const auto stored = Tavorine::ParseFloat(Tavorine::FormatFloatRoundTrip(v));
  Check(stored && Same(*stored, v));
  const auto runtime = plat::TryParse<float>(plat::ToText(v));
  Check(runtime && Same(*runtime, v == 0 ? 0.0f : v));
  Check(Same(Tavorine::CellText::ParseSingle(plat::ToText(v, plat::NegativeZero::Signed)), v));
}
void RoundTrip(double v) {
  const auto runtime = plat::TryParse<double>(plat::ToText(v, plat::NegativeZero::Signed));
  Check(runtime && Same(*runtime, v));
  Check(Same(Tavorine::CellText::ParseDouble(plat::ToText(v, plat::NegativeZero::Signed)), v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);

  float f = 0;
  const plat::NumberRead rf = plat::ReadFloat(text, f);
  if (rf == plat::NumberRead::Ok) RoundTrip(f);
  double d = 0;
  if (plat::ReadFloat(text, d) == plat::NumberRead::Ok) RoundTrip(d);

  if (const auto stored = Tavorine::ParseFloat(text)) {
    Check(rf == plat::NumberRead::Ok && Same(*stored, f));
    RoundTrip(*stored);
  }
  if (const auto cell = Tavorine::CellText::TryParseDouble(text)) RoundTrip(*cell);
  try {
    RoundTrip(Tavorine::CellText::ParseSingle(text));
  } catch (const plat::FormatError&) {
  }

  std::int64_t i = 0;
  if (plat::ReadInteger(text, i) == plat::NumberRead::Ok) Check(plat::TryParse<std::int64_t>(plat::ToText(i)) == i);
  if (const auto n = Tavorine::ParseInt32(text)) Check(Tavorine::ParseInt32(Tavorine::FormatInt32(*n)) == n);

  if (size >= 4) {
    float bits;
    std::memcpy(&bits, data, 4);
    RoundTrip(bits);
  }
  if (size >= 8) {
    double bits;
    std::memcpy(&bits, data, 8);
    RoundTrip(bits);
  }
  return 0;
}
