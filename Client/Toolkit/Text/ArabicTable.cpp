/*
 * Pairs general Arabic letters with their isolated forms and builds one shared table from the
 * rows. The constructor walks the rows once and fills both a list in row order and an array for
 * direct lookup by code.
 */
#include "Client/Toolkit/Text/ArabicTable.h"

namespace Client {

namespace {
constexpr std::pair<GeneralArabicLetters, IsolatedArabicLetters> kRows[] = {
#define ROW(g, i) {GeneralArabicLetters::g, IsolatedArabicLetters::i}
    ROW(Hamza, Hamza), ROW(Alef, Alef), ROW(AlefHamza, AlefHamza), ROW(WawHamza, WawHamza),
    ROW(AlefMaksoor, AlefMaksoor), ROW(AlefMagsora, AlefMaksora), ROW(HamzaNabera, HamzaNabera), ROW(Ba, Ba),
    ROW(Ta, Ta), ROW(Tha2, Tha2), ROW(Jeem, Jeem), ROW(H7aa, H7aa), ROW(Khaa2, Khaa2), ROW(Dal, Dal),
    ROW(Thal, Thal), ROW(Ra2, Ra2), ROW(Zeen, Zeen), ROW(Seen, Seen), ROW(Sheen, Sheen), ROW(S9a, S9a),
    ROW(Dha, Dha), ROW(T6a, T6a), ROW(T6ha, T6ha), ROW(Ain, Ain), ROW(Gain, Gain), ROW(Fa, Fa), ROW(Gaf, Gaf),
    ROW(Kaf, Kaf), ROW(Lam, Lam), ROW(Meem, Meem), ROW(Noon, Noon), ROW(Ha, Ha), ROW(Waw, Waw), ROW(Ya, Ya),
    ROW(AlefMad, AlefMad), ROW(TaMarboota, TaMarboota), ROW(PersianPe, PersianPe), ROW(PersianChe, PersianChe),
    ROW(PersianZe, PersianZe), ROW(PersianGaf, PersianGaf), ROW(PersianGaf2, PersianGaf2),
    ROW(PersianYeh, PersianYeh),
#undef ROW
};
}  // namespace

ArabicTable::ArabicTable() {
  mapList_.reserve(std::size(kRows));
  for (const auto& [g, i] : kRows) {
    mapList_.emplace_back(static_cast<std::int32_t>(g), static_cast<std::int32_t>(i));
    // The index is the letter's offset from 0x0600, so 0x0628 lands in slot 0x28. A general letter
    // below 0x0600 or beyond the array would write outside it. Zero marks a slot as still free.
    char16_t& slot = lookup_[static_cast<char16_t>(g) - 0x0600];
    if (!slot) slot = static_cast<char16_t>(i);  // the first row wins
  }
}

// Built on the first call; later calls share the same read-only table.
const ArabicTable& ArabicTable::ArabicMapper() {
  static const ArabicTable t;
  return t;
}

}  // namespace Client
