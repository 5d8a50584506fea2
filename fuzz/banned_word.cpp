// libFuzzer harness of the word filter and the Arabic shaping: banned-word lists and chat lines
// come from outside (the game-rules module's lists, players' texts).
//
// Input: UTF-16LE code units (a trailing odd byte is dropped). Up to the first U+0000: the list
// entries, one per line ("\n"); after it: the texts to test and mask, one per line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Client/Toolkit/Filter/BannedWord.h"
#include "Client/Toolkit/Text/ArabicFixer.h"

namespace {

std::vector<std::u16string> Lines(std::u16string_view s) {
  std::vector<std::u16string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = s.find(u'\n', start);
    out.emplace_back(s.substr(start, nl == std::u16string_view::npos ? nl : nl - start));
    if (nl == std::u16string_view::npos) return out;
    start = nl + 1;
  }
}

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string units(size / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  const std::size_t split = units.find(u'\0');
  const std::u16string_view all(units);
  const auto entries = Lines(all.substr(0, split));
  const auto texts = split == std::u16string::npos ? std::vector<std::u16string>{} : Lines(all.substr(split + 1));

  Client::WordFilter f;
  f.InitSymbols(entries);
  f.InitBadWord(entries);
  f.InitChatWord(entries);
  for (const std::u16string& t : texts) {
    const bool name = f.ChackHasBannedWord(t), chat = f.CheckChatHasBannedWord(t);
    const std::u16string a = f.FilterBannedWord(t), b = f.FilterChatWord(t);
    Require(a.size() == t.size() && b.size() == t.size());  // masking never changes the length
    Require(!name || !t.empty());
    (void)chat;
    std::u16string c = t;
    f.CheckChatBannedWord(c);
    Require(c == b);
    Client::BannedWord::ReplaceBannedWord(b, u"***");

    const std::u16string fixed = Client::ArabicFixer::Fix(t);
    const std::u16string shaped = Client::ArabicFixer::FixWithoutRtl(t, true, true, false);
    const std::u16string reordered = Client::ArabicFixer::FixRtl(t, false, false, false);
    Require(reordered.size() <= t.size());
    Require(Client::ArabicFixer::IsRtl(t) || (fixed == t && shaped == t && reordered == t));
    Client::ArabicFixer::Fix(t, false);
  }
  return 0;
}
