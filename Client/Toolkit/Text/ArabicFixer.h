#pragma once
// Preparing Arabic and Persian text for an interface that draws one glyph per code unit, left to
// right, without shaping: letter forms and ligatures (FixWithoutRtl), the right-to-left lines
// reordered (FixRtl), or both (Fix). Lines are cut at "\n" and handled one by one. The
// game-rules module calls Fix(str) and IsRtl(str). Main thread only.
#include <string>
#include <string_view>

#include "Client/Toolkit/Text/ArabicFixerTool.h"
#include "Platform/Runtime/Runtime.h"

namespace Client {

class ArabicFixer : public plat::Object {
  PLAT_TYPE(ArabicFixer, plat::Object, "Client.ArabicFixer")

 public:
  // Shape and reorder, diacritics removed, Arabic-Indic digits in right-to-left lines.
  static std::u16string Fix(std::u16string_view str) { return Fix(str, false, true); }
  static std::u16string Fix(std::u16string_view str, bool showTashkeel, bool useHinduNumbers);
  static std::u16string Fix(std::u16string_view str, bool showTashkeel, bool combineTashkeel, bool useHinduNumbers);
  static std::u16string FixWithoutRtl(std::u16string_view str, bool showTashkeel, bool useHinduNumbers);
  static std::u16string FixWithoutRtl(std::u16string_view str, bool showTashkeel, bool combineTashkeel,
                                      bool useHinduNumbers);
  static std::u16string FixRtl(std::u16string_view str, bool showTashkeel, bool useHinduNumbers);
  static std::u16string FixRtl(std::u16string_view str, bool showTashkeel, bool combineTashkeel, bool useHinduNumbers);
  // Word-wise: runs of words without Latin letters are fixed together, Latin words kept.
  static std::u16string Fix(std::u16string_view str, bool rtl);

  // The same into a caller's buffer (cleared first), for per-frame callers.
  static void FixInto(std::u16string_view str, ArabicFixerTool::LineOp op, std::u16string& out);

  static bool IsRtl(char16_t c) { return ArabicFixerTool::IsRtl(c); }
  static bool IsRtl(std::u16string_view str) { return ArabicFixerTool::IsRtl(str); }

  static void Reflect(plat::TypeBuilder<ArabicFixer>& t);
};

}  // namespace Client
