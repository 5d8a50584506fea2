#pragma once
// The line worker of the Arabic shaping: contextual letter forms and lam-alef ligatures, the
// diacritics set aside and put back, and the reordering of a right-to-left line for an
// interface that draws strictly left to right. Main thread only: the options are shared.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Client/Toolkit/Text/ArabicTable.h"

namespace Client {

class ArabicFixerTool {
 public:
  // Set by every entry point of ArabicFixer and kept afterwards.
  static inline bool showTashkeel = true;
  static inline bool combineTashkeel = true;
  static inline bool useHinduNumbers = false;

  // Shape and reorder one line; shape only; reorder only. A line without right-to-left
  // characters comes back unchanged.
  static std::u16string FixLine(std::u16string_view str);
  static std::u16string FixLineWithoutRtl(std::u16string_view str);
  static std::u16string FixLineRtl(std::u16string_view str);

  enum class LineOp { Shape, Reorder, Both };
  // The same line operations, appending to `out` (no allocation once the scratch has grown).
  static void AppendLine(std::u16string_view line, LineOp op, std::u16string& out);

  static std::u16string RemoveTashkeel(std::u16string_view str, std::vector<TashkeelLocation>& list);
  static std::u16string ReturnTashkeel(std::u16string_view letters, const std::vector<TashkeelLocation>& list);

  static bool IsRtl(char16_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB00 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
  }
  static bool IsRtl(std::u16string_view s);  // false for the empty text
  static bool IsIgnoredCharacter(char16_t c);
  static bool IsLeadingLetter(std::u16string_view letters, int index);
  static bool IsFinishingLetter(std::u16string_view letters, int index);
  static bool IsMiddleLetter(std::u16string_view letters, int index);
};

}  // namespace Client
