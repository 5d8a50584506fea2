#pragma once
// The name and chat word filter. The game-rules module hands over two lists of banned entries
// (one for names, one for chat); each entry is a word (matched ignoring case, and in Arabic or
// Persian texts in the canonical form of TextNormalizer) or a symbol (letters and digits free),
// which masks a whole name but in chat only the rest of the word it starts. Masking writes '*'
// and never changes a text's length. Main thread only.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Client/Toolkit/Filter/BoyerMooreStringMatcher.h"
#include "Client/Toolkit/Filter/WordIndex.h"
#include "Platform/Runtime/Runtime.h"

namespace Client {

// Banned symbols in the order they were added.
class SymbolSet {
 public:
  void Add(std::u16string symbol);
  // Length of the first symbol (in adding order) found at `pos`, or 0.
  std::size_t MatchAt(std::u16string_view text, std::size_t pos) const;
  bool AnyIn(std::u16string_view text) const;
  const std::vector<std::u16string>& Symbols() const { return symbols_; }

 private:
  std::vector<std::u16string> symbols_;
  std::unordered_map<char16_t, std::vector<std::size_t>> byFirst_;  // indexes, ascending
};

// The state and rules of one filter; BannedWord is the process-wide one.
class WordFilter {
 public:
  // An entry without letters, digits, CJK ideographs or Arabic-script characters.
  static bool IsSymbolEntry(std::u16string_view entry);

  void InitBadWord(std::span<const std::u16string> badwords);   // once
  void InitChatWord(std::span<const std::u16string> badwords);  // once
  void InitSymbols(std::span<const std::u16string> symbols);
  bool HasInited() const { return names_.has_value() && chat_.has_value(); }

  bool ChackHasBannedWord(std::u16string_view text) const { return Has(text, nameSymbols_, names_); }
  bool CheckChatHasBannedWord(std::u16string_view text) const { return Has(text, chatSymbols_, chat_); }
  void CheckBannedWord(std::span<char16_t> chars) const { Mask(chars, false); }
  void CheckBannedWord(std::u16string& text) const { Mask(std::span<char16_t>(text), false); }
  void CheckChatBannedWord(std::u16string& text) const { Mask(std::span<char16_t>(text), true); }
  std::u16string FilterBannedWord(std::u16string_view text) const { return Copy(text, false); }
  std::u16string FilterChatWord(std::u16string_view text) const { return Copy(text, true); }

 private:
  // One list's matchers in list order, and the index that tells which of them occur.
  struct Words {
    std::vector<BoyerMooreStringMatcher> matchers;
    WordIndex index;
    std::vector<std::uint32_t> withStar;  // masking can make these occur: always tried
  };
  using Matchers = std::optional<Words>;
  static void Split(std::span<const std::u16string> entries, Words& words, SymbolSet& symbols);
  static bool Has(std::u16string_view text, const std::optional<SymbolSet>& symbols, const Matchers& words);
  void Mask(std::span<char16_t> chars, bool chat) const;
  std::u16string Copy(std::u16string_view text, bool chat) const;
  // The folded-text search of Arabic and Persian texts; masks `chars` unless `stopAtFirst`.
  static bool Folded(std::span<char16_t> chars, const Words& words, bool stopAtFirst);

  Matchers names_, chat_;
  std::optional<SymbolSet> nameSymbols_, chatSymbols_;
};

class BannedWord : public plat::Object {
  PLAT_TYPE(BannedWord, plat::Object, "Client.BannedWord")

 public:
  static WordFilter& Filter();

  static void InitBadWord(std::span<const std::u16string> badwords) { Filter().InitBadWord(badwords); }
  static void InitChatWord(std::span<const std::u16string> badwords) { Filter().InitChatWord(badwords); }
  static void InitSymbols(std::span<const std::u16string> symbols) { Filter().InitSymbols(symbols); }
  static bool HasInited() { return Filter().HasInited(); }
  static bool ChackHasBannedWord(std::u16string_view text) { return Filter().ChackHasBannedWord(text); }
  static bool CheckChatHasBannedWord(std::u16string_view text) { return Filter().CheckChatHasBannedWord(text); }
  static void CheckBannedWord(std::span<char16_t> chars) { Filter().CheckBannedWord(chars); }
  static void CheckBannedWord(std::u16string& text) { Filter().CheckBannedWord(text); }
  static void CheckChatBannedWord(std::u16string& text) { Filter().CheckChatBannedWord(text); }
  static std::u16string FilterBannedWord(std::u16string_view text) { return Filter().FilterBannedWord(text); }
  static std::u16string FilterChatWord(std::u16string_view text) { return Filter().FilterChatWord(text); }
  // Every run of two or more '*' becomes `replacement`; a single '*' stays.
  static std::u16string ReplaceBannedWord(std::u16string_view origin, std::u16string_view replacement);

  static void Reflect(plat::TypeBuilder<BannedWord>& t);
};

}  // namespace Client
