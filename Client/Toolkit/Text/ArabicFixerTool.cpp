/*
 * Rewrites single lines so that a renderer without Arabic support shows them properly. AppendLine
 * is the entry: lines without right-to-left characters pass unchanged, others go through Shape,
 * Reorder or both. Shape takes the diacritics out, picks joined letter forms and may put the
 * diacritics back; Reorder then walks the line from its end and turns left-to-right runs back.
 * Both work in one shared scratch object, so a result of Shape lasts only until the next call.
 * Merged letters leave a placeholder that the last step must drop.
 */
#include "Client/Toolkit/Text/ArabicFixerTool.h"

#include "Client/Toolkit/Text/UnicodeText.h"

namespace Client {

namespace {

using text::IsLower;
using text::IsNumber;
using text::IsPunctuation;
using text::IsSymbol;
using text::IsUpper;

// Keeps the shaped line as long as its input, so that indexes and diacritic positions still fit.
// It must not reach the caller.
constexpr char16_t kPlaceholder = 0xFFFF;  // the slot of an alef merged into a lam-alef
constexpr char16_t kHamza = 0xFE80;
constexpr char16_t kShadda = 0x0651;

bool IsTashkeel(char16_t c) { return (c >= 0x064B && c <= 0x0653) || (c >= 0xFC60 && c <= 0xFC62); }

// Letters that do not connect to the one after them, listed by isolated form. The test therefore
// works on converted text, not on raw input.
bool IsNonJoining(char16_t c) {
  switch (c) {
    case 0xFE80: case 0xFE81: case 0xFE83: case 0xFE85: case 0xFE87: case 0xFE8D:
    case 0xFEA9: case 0xFEAB: case 0xFEAD: case 0xFEAF: case 0xFB8A: case 0xFEED:
      return true;
    default:
      return false;
  }
}

// Fatha, damma, kasra -> their form combined with shadda; 0 for anything else.
char16_t WithShadda(char16_t c) {
  switch (c) {
    case 0x064E: return 0xFC60;
    case 0x064F: return 0xFC61;
    case 0x0650: return 0xFC62;
    default: return 0;
  }
}

// Brackets have to be swapped because reordering reverses their places: an opening one ends up on
// the other side of its content.
char16_t Mirror(char16_t c) {
  switch (c) {
    case u'(': return u')';
    case u')': return u'(';
    case u'<': return u'>';
    case u'>': return u'<';
    case u'[': return u']';
    case u']': return u'[';
    case u'{': return u'}';
    case u'}': return u'{';
    default: return c;
  }
}

bool IsLatinOrNumber(char16_t c) { return text::ClassOf(c) & (text::kLower | text::kUpper | text::kNumber); }

// Scratch of the line operations, reused from call to call (main thread only).
struct Scratch {
  std::u16string letters, origin, final_, pending;
  std::vector<TashkeelLocation> marks;
};
Scratch& S() {
  static Scratch s;
  return s;
}

// Splits a line into letters and diacritics, storing for a diacritic its index in the original
// line. With combining on, a shadda and a vowel sign become one entry in either order, for example
// 0x0651 then 0x064E gives 0xFC60, and the entry keeps the position of the first.
void RemoveTashkeelInto(std::u16string_view str, std::u16string& letters, std::vector<TashkeelLocation>& list) {
  letters.clear();
  list.clear();
  const bool combine = ArabicFixerTool::combineTashkeel;
  for (std::size_t k = 0; k < str.size(); ++k) {
    const char16_t c = str[k];
    if (!IsTashkeel(c)) {
      letters.push_back(c);
      continue;
    }
    if (combine && !list.empty()) {
      char16_t& prev = list.back().tashkeel;
      if (prev == kShadda && WithShadda(c)) {
        prev = WithShadda(c);
        continue;
      }
      if (c == kShadda && WithShadda(prev)) {
        prev = WithShadda(prev);
        continue;
      }
    }
    list.emplace_back(c, static_cast<std::int32_t>(k));
  }
}

// After each letter, every diacritic whose place the output has reached is written. Merged
// diacritics shift the places of later ones, which then come right after the letter where they
// were passed; nothing is lost and no empty slot is left.
void ReturnTashkeelInto(std::u16string_view letters, const std::vector<TashkeelLocation>& list, std::u16string& out) {
  out.clear();
  std::size_t next = 0;
  std::int32_t counter = 0;
  for (const char16_t l : letters) {
    out.push_back(l);
    ++counter;
    while (next < list.size() && list[next].position <= counter) {
      out.push_back(list[next++].tashkeel);
      ++counter;
    }
  }
  // Marks whose place was never reached go to the end.
  for (; next < list.size(); ++next) out.push_back(list[next].tashkeel);
}

// Shapes one line into S().final_ (placeholders still in it).
const std::u16string& Shape(std::u16string_view line) {
  Scratch& s = S();
  RemoveTashkeelInto(line, s.letters, s.marks);
  const ArabicTable& table = ArabicTable::ArabicMapper();
  s.origin.resize(s.letters.size());
  for (std::size_t k = 0; k < s.letters.size(); ++k)
    s.origin[k] = static_cast<char16_t>(table.Convert(s.letters[k]));
  // Starts from the input letters, not the converted ones, so a letter that joins on neither side
  // keeps its original code.
  s.final_ = s.letters;
  std::u16string& origin = s.origin;
  std::u16string& fin = s.final_;
  const int n = static_cast<int>(origin.size());
  for (int i = 0; i < n; ++i) {
    bool skip = false;
    // Lam followed by an alef becomes one glyph. The codes chosen here lie 2 below the isolated
    // ligature, so the offsets further down fit: 0xFEF9 + 2 = 0xFEFB at the start of a word,
    // 0xFEF9 + 3 = 0xFEFC after a joining letter.
    if (i < n - 1 && origin[i] == 0xFEDD) {
      char16_t lig = 0;
      switch (origin[i + 1]) {
        case 0xFE81: lig = 0xFEF3; break;
        case 0xFE83: lig = 0xFEF5; break;
        case 0xFE87: lig = 0xFEF7; break;
        case 0xFE8D: lig = 0xFEF9; break;
        default: break;
      }
      if (lig) {
        origin[i] = lig;
        // Only the output slot is blanked. `origin` keeps the alef, which does not join onward, so
        // the letter after the ligature still gets the right form.
        fin[i + 1] = kPlaceholder;
        skip = true;
      }
    }
    if (!ArabicFixerTool::IsIgnoredCharacter(origin[i])) {
      // Unicode lists the forms as isolated, final, initial, medial, hence the offsets 1, 2 and 3;
      // 0xFE8F becomes 0xFE92 in the middle. The middle test must come first, since the finishing
      // test does not look at the next letter and would also accept it.
      if (ArabicFixerTool::IsMiddleLetter(origin, i)) fin[i] = char16_t(origin[i] + 3);
      else if (ArabicFixerTool::IsFinishingLetter(origin, i)) fin[i] = char16_t(origin[i] + 1);
      else if (ArabicFixerTool::IsLeadingLetter(origin, i)) fin[i] = char16_t(origin[i] + 2);
    }
    // Steps over the alef, which must not be shaped and so overwrite the placeholder.
    if (skip) ++i;
    // Moves a digit to the Arabic-Indic block by its distance from "0": "7" becomes 0x0667.
    if (ArabicFixerTool::useHinduNumbers && origin[i] >= u'0' && origin[i] <= u'9')
      fin[i] = char16_t(0x0660 + (origin[i] - u'0'));
  }
  // Done while the placeholders are still in place, because the stored positions count their
  // slots. `letters` is free by now and serves as the output buffer. Without the flag the
  // diacritics stay removed.
  if (ArabicFixerTool::showTashkeel && !s.marks.empty()) {
    ReturnTashkeelInto(fin, s.marks, s.letters);
    fin.swap(s.letters);
  }
  return fin;
}

// `pending` was filled from the end of the line, so writing it backwards restores reading order.
// Placeholders can land in such a run and are dropped here.
void Flush(std::u16string& pending, std::u16string& out) {
  for (auto it = pending.rbegin(); it != pending.rend(); ++it)
    if (*it != kPlaceholder) out.push_back(*it);
  pending.clear();
}

// Right-to-left characters are written as met, from last to first, while other text waits in P.
// Two Arabic letters, a space and "12" come out as "12", the space, then the letters in reverse.
void Reorder(std::u16string_view L, std::u16string& out) {
  std::u16string& P = S().pending;
  P.clear();
  const int n = static_cast<int>(L.size());
  for (int i = n - 1; i >= 0; --i) {
    const char16_t c = L[i];
    // Keeps neighbouring Latin words in order: "AB CD" stays one run, whereas writing it in two
    // parts would give "CD AB". The index tests protect the two neighbour reads.
    if (c == u' ' && i > 0 && i < n - 1 && IsLatinOrNumber(L[i - 1]) && IsLatinOrNumber(L[i + 1])) {
      P.push_back(c);  // a space inside a left-to-right run
    } else if (IsSymbol(c) || IsPunctuation(c)) {
      const char16_t m = Mirror(c);
      // With nothing waiting there is no order to keep. For "(12)" the closing bracket is met
      // first and written as "("; the later "(" is written as ")" after "12", giving "(12)" again.
      if (P.empty()) {
        out.push_back(m);
        continue;
      }
      if (i >= 1 && IsNumber(P.back()) && IsNumber(L[i - 1])) {
        // A separator between two digits stays in the digit run, unless an "=" shortly
        // before shows it is part of a tag value.
        bool equals = false;
        // Looks back over at most eight code units.
        for (int j = i - 1; j >= 1 && j >= i - 8; --j)
          if (L[j] == u'=') {
            equals = true;
            break;
          }
        if (!equals) {
          P.push_back(c);
          continue;
        }
      }
      // Written before the waiting run, so that "#12" keeps its sign in front.
      if (c == u'#') {
        out.push_back(u'#');
        Flush(P, out);
      } else {
        Flush(P, out);
        out.push_back(m);
      }
    } else if (IsLatinOrNumber(c) || (c >= 0xD800 && c <= 0xDFFF) ||
               (!ArabicFixerTool::IsRtl(c) && c != u' ')) {
      P.push_back(c);  // left-to-right runs, surrogate halves, other scripts travel together
    } else {
      Flush(P, out);
      if (c != kPlaceholder) out.push_back(c);
    }
  }
  // A line that begins with left-to-right text still has that run waiting.
  Flush(P, out);
}

}  // namespace

bool ArabicFixerTool::IsRtl(std::u16string_view s) {
  for (const char16_t c : s)
    if (IsRtl(c)) return true;
  return false;
}

// True for characters that have no joined forms and must not get an offset added: Latin, digits,
// signs, and whatever lies outside the listed presentation forms.
bool ArabicFixerTool::IsIgnoredCharacter(char16_t c) {
  if (IsPunctuation(c) || IsNumber(c) || IsLower(c) || IsUpper(c) || IsSymbol(c) || c == u'<' || c == u'>' ||
      c == u'a' || c == 0x061B)
    return true;
  const bool shapeable = (c >= 0xFE70 && c <= 0xFEFF) || c == 0xFB56 || c == 0xFB7A || c == 0xFB8A ||
                         c == 0xFB92 || c == 0xFB8E || c == 0xFBFC;
  return !shapeable;
}

// Start of a joined group: nothing connects from before, the letter itself joins onward, and a
// joinable letter follows. The last character of a line can therefore never qualify.
bool ArabicFixerTool::IsLeadingLetter(std::u16string_view l, int i) {
  const int n = static_cast<int>(l.size());
  if (i < 0 || i >= n) return false;
  const bool afterBreak = i == 0 || l[i - 1] == u' ' || l[i - 1] == u'*' || l[i - 1] == u'A' || l[i - 1] == u'<' ||
                          l[i - 1] == u'>' || IsPunctuation(l[i - 1]) || IsNonJoining(l[i - 1]);
  const bool joins = l[i] != u' ' && !IsNonJoining(l[i]);
  if (!afterBreak || !joins || i >= n - 1) return false;
  const char16_t next = l[i + 1];
  return next != u' ' && !IsPunctuation(next) && !IsNumber(next) && !IsSymbol(next) && !IsLower(next) &&
         !IsUpper(next) && next != kHamza;
}

// Looks only backwards, so it also holds for letters inside a word; callers must rule out the
// middle form first. The letter itself may be non-joining: an alef after a joining letter takes
// its final form.
bool ArabicFixerTool::IsFinishingLetter(std::u16string_view l, int i) {
  const int n = static_cast<int>(l.size());
  if (i <= 0 || i >= n) return false;
  const char16_t prev = l[i - 1];
  if (prev == u' ' || prev == u'<' || prev == u'>' || IsNonJoining(prev) || IsPunctuation(prev) || IsSymbol(prev))
    return false;
  return l[i] != u' ' && l[i] != kHamza;
}

// Needs a neighbour on both sides, so the first and last index are refused, as is a letter that
// cannot connect onward.
bool ArabicFixerTool::IsMiddleLetter(std::u16string_view l, int i) {
  const int n = static_cast<int>(l.size());
  if (i <= 0 || i >= n - 1) return false;
  if (IsNonJoining(l[i])) return false;
  const char16_t prev = l[i - 1], next = l[i + 1];
  if (IsNonJoining(prev) || IsPunctuation(prev) || prev == u' ' || prev == u'<' || prev == u'>' || prev == u'*')
    return false;
  return next != u'\r' && next != u' ' && next != kHamza && !IsNumber(next) && !IsSymbol(next) &&
         !IsPunctuation(next);
}

std::u16string ArabicFixerTool::RemoveTashkeel(std::u16string_view str, std::vector<TashkeelLocation>& list) {
  std::u16string letters;
  RemoveTashkeelInto(str, letters, list);
  return letters;
}

std::u16string ArabicFixerTool::ReturnTashkeel(std::u16string_view letters, const std::vector<TashkeelLocation>& list) {
  std::u16string out;
  ReturnTashkeelInto(letters, list, out);
  return out;
}

// Appends without clearing, which lets FixInto build several lines in one buffer. Lines without
// right-to-left characters keep their digits, brackets and diacritics untouched whatever the
// operation.
void ArabicFixerTool::AppendLine(std::u16string_view line, LineOp op, std::u16string& out) {
  if (!IsRtl(line)) {
    out.append(line);
    return;
  }
  switch (op) {
    case LineOp::Shape:
      for (const char16_t c : Shape(line))
        if (c != kPlaceholder) out.push_back(c);
      break;
    case LineOp::Reorder:
      Reorder(line, out);
      break;
    case LineOp::Both:
      // The view returned by Shape stays valid here because Reorder uses only the `pending` buffer
      // of the scratch object.
      Reorder(Shape(line), out);
      break;
  }
}

std::u16string ArabicFixerTool::FixLine(std::u16string_view str) {
  std::u16string out;
  AppendLine(str, LineOp::Both, out);
  return out;
}
std::u16string ArabicFixerTool::FixLineWithoutRtl(std::u16string_view str) {
  std::u16string out;
  AppendLine(str, LineOp::Shape, out);
  return out;
}
std::u16string ArabicFixerTool::FixLineRtl(std::u16string_view str) {
  std::u16string out;
  AppendLine(str, LineOp::Reorder, out);
  return out;
}

}  // namespace Client
