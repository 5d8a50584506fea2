/*
 * Tests and masks banned text under two separate setups, one for names and one for chat. A list is
 * split into symbols, matched unit by unit, and words, kept as matchers plus an index that tells
 * which of them occur. Tests and masks look at symbols first, then take one of two word paths:
 * text with Arabic script or zero-width characters is searched in a folded copy and masked through
 * an index map, other text is scanned where it stands. Until a list is set, its words match
 * nothing.
 */
#include "Client/Toolkit/Filter/BannedWord.h"

#include <algorithm>

#include "Client/Toolkit/Filter/TextNormalizer.h"
#include "Client/Toolkit/Text/UnicodeText.h"

namespace Client {

void SymbolSet::Add(std::u16string symbol) {
  if (std::find(symbols_.begin(), symbols_.end(), symbol) != symbols_.end()) return;
  // An empty symbol is kept in the list but not indexed, so it cannot match. The index must be
  // taken before the move empties `symbol` and the push changes the size.
  if (!symbol.empty()) byFirst_[symbol[0]].push_back(symbols_.size());
  symbols_.push_back(std::move(symbol));
}

// `pos` must lie inside `text`. Adding order decides between symbols with the same first unit:
// with "#" added before "##", the text "##" gives 1.
std::size_t SymbolSet::MatchAt(std::u16string_view text, std::size_t pos) const {
  auto it = byFirst_.find(text[pos]);
  if (it == byFirst_.end()) return 0;
  for (const std::size_t k : it->second) {
    const std::u16string& s = symbols_[k];
    if (text.compare(pos, s.size(), s) == 0 && pos + s.size() <= text.size()) return s.size();
  }
  return 0;
}

bool SymbolSet::AnyIn(std::u16string_view text) const {
  if (byFirst_.empty()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (MatchAt(text, i)) return true;
  return false;
}

// One such character is enough to make a word: "a#" is a word, "#!" a symbol. An empty entry also
// counts as a word, but its matcher finds nothing.
bool WordFilter::IsSymbolEntry(std::u16string_view entry) {
  if (entry.empty()) return false;
  for (const char16_t c : entry)
    if (text::IsLetterOrDigit(c) || (c >= 0x4E00 && c <= 0x9FFF) || TextNormalizer::IsArabicScript(c)) return false;
  return true;
}

void WordFilter::Split(std::span<const std::u16string> entries, Words& words, SymbolSet& symbols) {
  for (const std::u16string& e : entries) {
    if (IsSymbolEntry(e)) symbols.Add(e);
    else words.matchers.emplace_back(e);
  }
  // Positions in the index are positions in `matchers`, so both must keep the same order. The
  // pattern is tested for '*', not the entry, because form KC turns a full-width asterisk into a
  // plain one.
  std::vector<std::u16string> patterns;
  patterns.reserve(words.matchers.size());
  for (std::size_t i = 0; i < words.matchers.size(); ++i) {
    patterns.push_back(words.matchers[i].Pattern());
    if (patterns.back().find(u'*') != std::u16string::npos) words.withStar.push_back(static_cast<std::uint32_t>(i));
  }
  words.index = WordIndex(patterns);
}

namespace {
// The scanning path's view of a text unit: lower case, then the letter folding.
char16_t ScanUnit(char16_t c) { return TextNormalizer::NormalizeChar(text::ToLower(c)); }
char16_t Same(char16_t c) { return c; }

// Scratch reused between calls (main thread only).
std::vector<std::uint32_t>& Candidates() {
  // Folded and Mask both fill this one vector; Mask returns straight after calling Folded, so
  // neither overwrites a list the other still needs.
  static std::vector<std::uint32_t> v;
  return v;
}
}  // namespace

void WordFilter::InitBadWord(std::span<const std::u16string> badwords) {
  // Later calls are ignored. The first one replaces the symbol set, so symbols given to
  // InitSymbols stay only if that runs afterwards.
  if (names_) return;
  Words words;
  SymbolSet symbols;
  Split(badwords, words, symbols);
  names_ = std::move(words);
  nameSymbols_ = std::move(symbols);
}

void WordFilter::InitChatWord(std::span<const std::u16string> badwords) {
  if (chat_) return;
  Words words;
  SymbolSet symbols;
  Split(badwords, words, symbols);
  chat_ = std::move(words);
  chatSymbols_ = std::move(symbols);
}

void WordFilter::InitSymbols(std::span<const std::u16string> symbols) {
  if (!nameSymbols_) nameSymbols_.emplace();
  if (!chatSymbols_) chatSymbols_.emplace();
  for (const std::u16string& e : symbols)
    if (IsSymbolEntry(e)) {
      nameSymbols_->Add(e);
      chatSymbols_->Add(e);
    }
}

bool WordFilter::Folded(std::span<char16_t> chars, const Words& words, bool stopAtFirst) {
  // Scratch reused between calls (main thread only).
  static std::u16string folded;
  static std::vector<std::int32_t> map;
  static std::vector<bool> mask;
  TextNormalizer::NormalizeWithIndexMapInto(std::u16string_view(chars.data(), chars.size()), folded, map);
  if (folded.empty()) return false;
  if (stopAtFirst) return words.index.Any(folded, Same);
  mask.assign(chars.size(), false);
  bool found = false;
  std::vector<std::uint32_t>& occurring = Candidates();
  words.index.Occurring(folded, Same, occurring);
  for (const std::uint32_t k : occurring) {
    const std::u16string& p = words.matchers[k].Pattern();
    // An empty pattern would be found at 0 and make `map[k + p.size() - 1]` read out of range.
    if (p.empty() || p.size() > folded.size()) continue;
    // Stepping by one finds overlapping occurrences. If `map` is 0, 2, 3 and a three-unit word is
    // found at 0, units 0 to 3 are masked.
    for (std::size_t k = folded.find(p); k != std::u16string::npos; k = folded.find(p, k + 1)) {
      found = true;
      // Dropped characters inside the occurrence are masked too.
      for (std::int32_t i = map[k]; i <= map[k + p.size() - 1]; ++i) mask[static_cast<std::size_t>(i)] = true;
    }
  }
  // Writing only after the search lets overlapping words be found whatever their list order.
  if (found)
    for (std::size_t i = 0; i < chars.size(); ++i)
      if (mask[i]) chars[i] = u'*';
  return found;
}

bool WordFilter::Has(std::u16string_view text, const std::optional<SymbolSet>& symbols, const Matchers& words) {
  if (text.empty()) return false;
  if (symbols && symbols->AnyIn(text)) return true;
  if (!words) return false;
  if (TextNormalizer::ContainsArabicOrPersian(text)) {
    // The folded search reads only; the span is never written with stopAtFirst.
    return Folded(std::span<char16_t>(const_cast<char16_t*>(text.data()), text.size()), *words, true);
  }
  // Any word found by the matchers is found by the index (no masking happens in a test).
  return words->index.Any(text, ScanUnit);
}

void WordFilter::Mask(std::span<char16_t> chars, bool chat) const {
  const std::u16string_view text(chars.data(), chars.size());
  const std::optional<SymbolSet>& symbols = chat ? chatSymbols_ : nameSymbols_;
  if (symbols) {
    if (!chat) {
      if (symbols->AnyIn(text)) std::fill(chars.begin(), chars.end(), u'*');
    } else {
      for (std::size_t i = 0; i < chars.size();) {
        const std::size_t len = symbols->MatchAt(text, i);
        if (!len) {
          ++i;
          continue;
        }
        // With "#" banned, "ab#cd ef" becomes "ab*** ef": masking starts at 2 and stops at the
        // space at 5.
        std::size_t end = i + len;
        while (end < chars.size() && !text::IsWhiteSpace(chars[end])) ++end;
        std::fill(chars.begin() + static_cast<std::ptrdiff_t>(i), chars.begin() + static_cast<std::ptrdiff_t>(end), u'*');
        i = end;
      }
    }
  }
  const Matchers& words = chat ? chat_ : names_;
  if (!words) return;
  // `text` views the same memory, so Arabic characters already masked by a symbol no longer select
  // the folded path.
  if (TextNormalizer::ContainsArabicOrPersian(text)) {
    Folded(chars, *words, false);
    return;
  }
  // In list order, only the words that occur (and those with '*', which masking can create).
  std::vector<std::uint32_t>& run = Candidates();
  words->index.Occurring(text, ScanUnit, run);
  if (!words->withStar.empty()) {
    const std::size_t n = run.size();
    // The merge needs both halves ascending; `withStar` is built that way.
    run.insert(run.end(), words->withStar.begin(), words->withStar.end());
    std::inplace_merge(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(n), run.end());
    run.erase(std::unique(run.begin(), run.end()), run.end());
  }
  // Order matters, since a mask can destroy a later word: with "abc" then "cd", "abcd" becomes
  // "***d". Accurate is off, so "cat" is masked inside "scatter" too.
  for (const std::uint32_t k : run) words->matchers[k].CheckAndRePlace(chars, false);
}

std::u16string WordFilter::Copy(std::u16string_view text, bool chat) const {
  std::u16string out(text);
  if (text.empty()) return out;
  Mask(std::span<char16_t>(out), chat);
  return out;
}

WordFilter& BannedWord::Filter() {
  static WordFilter f;
  return f;
}

std::u16string BannedWord::ReplaceBannedWord(std::u16string_view origin, std::u16string_view replacement) {
  std::u16string out;
  out.reserve(origin.size());
  for (std::size_t i = 0; i < origin.size();) {
    if (origin[i] != u'*') {
      out.push_back(origin[i++]);
      continue;
    }
    std::size_t j = i;
    while (j < origin.size() && origin[j] == u'*') ++j;
    // "a***b*c" with "#" gives "a#b*c". Masks that touch form one run and yield one replacement.
    if (j - i >= 2) out.append(replacement);
    else out.push_back(u'*');
    i = j;
  }
  return out;
}

namespace {
// The module's side: UTF-8 texts and lists of texts.
std::vector<std::u16string> Texts(const std::vector<std::string>& list) {
  std::vector<std::u16string> out;
  out.reserve(list.size());
  for (const std::string& s : list) out.push_back(text::FromUtf8(s));
  return out;
}
// The temporary list lives until the call ends, which is enough because the filter copies what it
// keeps.
void InitBadWordBound(std::vector<std::string> list) { BannedWord::InitBadWord(Texts(list)); }
void InitChatWordBound(std::vector<std::string> list) { BannedWord::InitChatWord(Texts(list)); }
bool HasInitedBound() { return BannedWord::HasInited(); }
bool ChackHasBannedWordBound(std::string s) { return BannedWord::ChackHasBannedWord(text::FromUtf8(s)); }
// The module's strings cannot be changed in place: the masked text is returned.
std::string CheckChatBannedWordBound(std::string s) {
  std::u16string t = text::FromUtf8(s);
  BannedWord::CheckChatBannedWord(t);
  return text::ToUtf8(t);
}
}  // namespace

void BannedWord::Reflect(plat::TypeBuilder<BannedWord>& t) {
  t.Static("InitBadWord", &InitBadWordBound)
      .Static("InitChatWord", &InitChatWordBound)
      .Static("HasInited", &HasInitedBound)
      .Static("ChackHasBannedWord", &ChackHasBannedWordBound)
      .Static("CheckChatBannedWord", &CheckChatBannedWordBound);
}

}  // namespace Client
