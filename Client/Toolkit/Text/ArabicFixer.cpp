/*
 * Splits text into lines, passes them to ArabicFixerTool and joins the results. The public
 * variants differ only in the line operation and in which of the tool's static flags they set
 * before running. Those flags are shared state that keeps its value after a call, so direct users
 * of FixInto work with whatever was set last. The word-wise Fix sits on top and sends only the
 * runs without Latin words through the full process.
 */
#include "Client/Toolkit/Text/ArabicFixer.h"

#include "Client/Toolkit/Text/UnicodeText.h"

namespace Client {

using LineOp = ArabicFixerTool::LineOp;

// `str` must not point into `out`, which is cleared before the text is read. Empty input gives
// empty output.
void ArabicFixer::FixInto(std::u16string_view str, LineOp op, std::u16string& out) {
  out.clear();
  // No line operation adds code units, so this space is enough for the whole result.
  out.reserve(str.size());
  // The platform line separator is "\n" itself, so there is nothing to replace first.
  std::size_t start = 0;
  // A final "\n" is followed by one more pass over an empty line, so the number of line breaks is
  // preserved.
  for (;;) {
    const std::size_t nl = str.find(u'\n', start);
    ArabicFixerTool::AppendLine(str.substr(start, nl == std::u16string_view::npos ? nl : nl - start), op, out);
    if (nl == std::u16string_view::npos) break;
    out.push_back(u'\n');
    start = nl + 1;
  }
}

namespace {
// Sets the flags first because the tool reads them while it shapes a line; they are not restored
// afterwards.
std::u16string Run(std::u16string_view str, bool showTashkeel, bool useHinduNumbers, LineOp op) {
  ArabicFixerTool::showTashkeel = showTashkeel;
  ArabicFixerTool::useHinduNumbers = useHinduNumbers;
  std::u16string out;
  ArabicFixer::FixInto(str, op, out);
  return out;
}
}  // namespace

std::u16string ArabicFixer::Fix(std::u16string_view str, bool showTashkeel, bool useHinduNumbers) {
  return Run(str, showTashkeel, useHinduNumbers, LineOp::Both);
}
std::u16string ArabicFixer::Fix(std::u16string_view str, bool showTashkeel, bool combineTashkeel,
                                bool useHinduNumbers) {
  // This value stays in force for later calls that do not pass it, including the three-argument
  // overloads.
  ArabicFixerTool::combineTashkeel = combineTashkeel;
  return Fix(str, showTashkeel, useHinduNumbers);
}
std::u16string ArabicFixer::FixWithoutRtl(std::u16string_view str, bool showTashkeel, bool useHinduNumbers) {
  return Run(str, showTashkeel, useHinduNumbers, LineOp::Shape);
}
std::u16string ArabicFixer::FixWithoutRtl(std::u16string_view str, bool showTashkeel, bool combineTashkeel,
                                          bool useHinduNumbers) {
  ArabicFixerTool::combineTashkeel = combineTashkeel;
  return FixWithoutRtl(str, showTashkeel, useHinduNumbers);
}
// Expects text whose letters already have their joined forms, since only the order is changed.
// Neither flag affects this operation.
std::u16string ArabicFixer::FixRtl(std::u16string_view str, bool showTashkeel, bool useHinduNumbers) {
  return Run(str, showTashkeel, useHinduNumbers, LineOp::Reorder);
}
std::u16string ArabicFixer::FixRtl(std::u16string_view str, bool showTashkeel, bool combineTashkeel,
                                   bool useHinduNumbers) {
  ArabicFixerTool::combineTashkeel = combineTashkeel;
  return FixRtl(str, showTashkeel, useHinduNumbers);
}

// With `rtl` true this is the plain Fix. Otherwise the text reads left to right as a whole and
// only its Arabic runs are turned.
std::u16string ArabicFixer::Fix(std::u16string_view str, bool rtl) {
  if (rtl) return Fix(str);
  if (str.empty()) return {};
  // Kept between calls to reuse their memory; the return statement makes a copy for the caller.
  static std::u16string sb, arabicToIgnore;
  sb.clear();
  arabicToIgnore.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t sp = str.find(u' ', start);
    const std::u16string_view word = str.substr(start, sp == std::u16string_view::npos ? sp : sp - start);
    // An empty word (two spaces in a row, a leading or trailing space) counts as not Latin.
    if (!word.empty() && text::IsLower(text::ToLower(word[word.size() / 2]))) {
      // The collected run must be written before the Latin word that ends it. It is fixed as a
      // whole, because fixing word by word would leave its words in left-to-right order.
      sb += Fix(arabicToIgnore);
      sb += word;
      sb += u' ';
      arabicToIgnore.clear();
    } else {
      arabicToIgnore += word;
      arabicToIgnore += u' ';
    }
    if (sp == std::u16string_view::npos) break;
    start = sp + 1;
  }
  // A text that ends without a Latin word still has its last run waiting here.
  if (!arabicToIgnore.empty()) sb += Fix(arabicToIgnore);
  return sb;
}

namespace {
// The module's texts arrive as UTF-8.
std::string FixText(std::string str) { return text::ToUtf8(ArabicFixer::Fix(text::FromUtf8(str))); }
bool IsRtlText(std::string str) { return ArabicFixer::IsRtl(text::FromUtf8(str)); }
}  // namespace

void ArabicFixer::Reflect(plat::TypeBuilder<ArabicFixer>& t) {
  // The wrappers give the overloaded names one clear signature each and convert between UTF-8 and
  // UTF-16.
  t.Static("Fix", &FixText).Static("IsRtl", &IsRtlText);
}

}  // namespace Client
