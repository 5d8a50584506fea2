/*
 * Scans label text for link, colour and quad tags without a regex engine. HrefName and Number
 * check the variable parts of a tag, while the four public functions search for the fixed literals
 * and step on to the next candidate when a part does not fit. Results are offsets or views into
 * the caller's text, so that text must outlive them.
 */
#include "Client/Toolkit/Text/RichTextMarkup.h"

#include "Client/Toolkit/Text/UnicodeText.h"

namespace Client {

namespace {

constexpr std::u16string_view kHref = u"<href=", kHrefEnd = u"</href>", kColor = u"<color=", kColorEnd = u"</color>";

// "[^>\n\s]+>" at `i`: the name's length (the '>' follows it), or 0.
std::size_t HrefName(std::u16string_view s, std::size_t i) {
  // For "<href=shop>" with i = 6 the loop stops at the '>' at 10 and the result is 4. An empty
  // name, white space before the '>' or a text that ends first gives 0.
  std::size_t j = i;
  while (j < s.size() && s[j] != u'>' && s[j] != u'\n' && !text::IsWhiteSpace(s[j])) ++j;
  return (j > i && j < s.size() && s[j] == u'>') ? j - i : 0;
}

// "\d*\.?\d+%?" at `i`: its length, or 0. The longest form is the only one the literal after it
// can follow, since that literal starts with a space or " />".
std::size_t Number(std::u16string_view s, std::size_t i) {
  // "12.5%" gives 5, ".5" gives 2 and "12." gives 2, leaving the point for the caller's literal
  // test to reject.
  std::size_t j = i;
  while (j < s.size() && s[j] >= u'0' && s[j] <= u'9') ++j;
  const std::size_t whole = j - i;
  if (j < s.size() && s[j] == u'.') {
    std::size_t k = j + 1;
    while (k < s.size() && s[k] >= u'0' && s[k] <= u'9') ++k;
    if (k > j + 1) j = k;
    else if (whole == 0) return 0;  // "." alone
    // "12." : the point cannot be followed by the literal; the number is "12" and fails there
  } else if (whole == 0) {
    return 0;
  }
  if (j < s.size() && s[j] == u'%') ++j;
  return j - i;
}

}  // namespace

void FindHrefs(std::u16string_view s, std::vector<HrefMatch>& out) {
  out.clear();
  std::size_t close = 0;  // the first "</href>" at or after the current content start
  bool closeKnown = false;
  for (std::size_t i = s.find(kHref); i != std::u16string_view::npos;) {
    const std::size_t name = i + kHref.size();
    const std::size_t nameLen = HrefName(s, name);
    if (!nameLen) {
      // Step by one only, since a real tag may begin inside the rejected stretch: in "<href=
      // <href=a>x</href>" the first start fails at the space and the second one matches.
      i = s.find(kHref, i + 1);
      continue;
    }
    const std::size_t content = name + nameLen + 1;
    if (!closeKnown || close < content) {
      close = s.find(kHrefEnd, content);
      closeKnown = true;
    }
    if (close == std::u16string_view::npos) return;  // no later start can close either
    // "<href=a>hi</href>" gives pos 0, len 17, name at 6 with length 1, and content at 8 with
    // length 2 (close is 10).
    out.push_back({i, close + kHrefEnd.size() - i, name, nameLen, content, close - content});
    i = s.find(kHref, close + kHrefEnd.size());
  }
}

void FindQuads(std::u16string_view s, std::vector<QuadMatch>& out) {
  out.clear();
  constexpr std::u16string_view kQuad = u"<quad name=", kSize = u" size=", kWidth = u" width=", kEnd = u" />";
  constexpr int kMaxCandidates = 16;
  for (std::size_t i = s.find(kQuad); i != std::u16string_view::npos;) {
    const std::size_t name = i + kQuad.size();
    bool matched = false;
    // Searching from name + 1 forces at least one character into the name.
    std::size_t sz = s.find(kSize, name + 1);
    for (int tries = 0; sz != std::u16string_view::npos && tries < kMaxCandidates; ++tries) {
      const std::size_t n1 = sz + kSize.size(), l1 = Number(s, n1);
      if (l1 && s.substr(n1 + l1, kWidth.size()) == kWidth) {
        const std::size_t n2 = n1 + l1 + kWidth.size(), l2 = Number(s, n2);
        if (l2 && s.substr(n2 + l2, kEnd.size()) == kEnd) {
          const std::size_t end = n2 + l2 + kEnd.size();
          // For "<quad name=a size=20 width=1 />" the name starts at 11, sz is 12, n1 is 18, n2 is
          // 27 and end is 31, giving the views "a", "20" and "1".
          out.push_back({i, end - i, s.substr(name, sz - name), s.substr(n1, l1), s.substr(n2, l2)});
          i = s.find(kQuad, end);
          matched = true;
          break;
        }
      }
      // The name may itself contain " size=", so a failed candidate extends the name to the next
      // one.
      sz = s.find(kSize, sz + 1);
    }
    if (!matched) i = s.find(kQuad, i + 1);
  }
}

bool FirstColorContent(std::u16string_view s, std::u16string_view& textOut) {
  for (std::size_t i = s.find(kColor); i != std::u16string_view::npos; i = s.find(kColor, i + 1)) {
    const std::size_t gt = s.find(u'>', i + kColor.size());
    if (gt == std::u16string_view::npos) return false;
    const std::size_t end = s.find(kColorEnd, gt + 1);
    // Without a closing tag the result is false and textOut keeps its old value. An empty colour
    // value is accepted: "<color=>x</color>" yields "x".
    if (end == std::u16string_view::npos) return false;
    textOut = s.substr(gt + 1, end - gt - 1);
    return true;
  }
  return false;
}

bool FirstHrefColor(std::u16string_view s, std::u16string_view& colour) {
  for (std::size_t i = s.find(kHref); i != std::u16string_view::npos; i = s.find(kHref, i + 1)) {
    const std::size_t name = i + kHref.size(), nameLen = HrefName(s, name);
    if (!nameLen) continue;
    const std::size_t c = name + nameLen + 1;
    // The colour tag must follow the link tag directly. c is at most s.size(), because the '>'
    // sits at c - 1, so substr cannot throw.
    if (s.substr(c, kColor.size()) != kColor) continue;
    const std::size_t gt = s.find(u'>', c + kColor.size());
    if (gt == std::u16string_view::npos) return false;
    // "<href=a><color=red>" has c = 8 and gt = 18, so the view starts at 15 with length 3: "red".
    colour = s.substr(c + kColor.size(), gt - c - kColor.size());
    return true;
  }
  return false;
}

}  // namespace Client
