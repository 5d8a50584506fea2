// libFuzzer harness of the text layout: UTF-8 reading, rich-text tags, wrapping. The first bytes
// choose the settings, the rest is the text. Checks the generator's own promises.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Platform/UI/TextGenerator.h"
#include "Platform/UI/Utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  plat::TextGenerationSettings s;
  s.fontSize = 1 + data[0] % 64;
  s.richText = data[1] & 1;
  s.horizontalOverflow = (data[1] & 2) ? plat::HorizontalWrapMode::Overflow : plat::HorizontalWrapMode::Wrap;
  s.verticalOverflow = (data[1] & 4) ? plat::VerticalWrapMode::Truncate : plat::VerticalWrapMode::Overflow;
  s.textAnchor = static_cast<plat::TextAnchor>((data[1] >> 3) % 9);
  s.generationExtents = {static_cast<float>(data[2]), static_cast<float>(data[2] * 2)};
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::u16string units = plat::ToUtf16(text);
  plat::TextGenerator g;
  g.Populate(std::u16string_view(units), s);
  if (g.vertexCount() % 4 != 0) std::abort();
  if (g.characterCount() != static_cast<int>(units.size())) std::abort();
  int last = -1;
  for (const plat::UILineInfo& l : g.lines()) {
    if (l.startCharIdx < last || l.startCharIdx > static_cast<int>(units.size())) std::abort();
    last = l.startCharIdx;
  }
  for (int i = 0; i < g.characterCount(); ++i)
    if (int v = g.firstVertexOfChar(i); v >= g.vertexCount()) std::abort();
  // Back to UTF-8 and again: the replacement characters are stable.
  if (plat::ToUtf16(plat::ToUtf8(units)) != units) std::abort();
  return 0;
}
