#pragma once
// Letters and their isolated presentation forms. The other forms follow the isolated one as in
// the presentation-form blocks: final +1, initial +2, medial +3.
#include <cstdint>
#include <vector>

namespace Client {

// The letter as typed; the sixth member is spelled AlefMagsora here and AlefMaksora below.
enum class GeneralArabicLetters : char16_t {
  Hamza = 0x0621, Alef = 0x0627, AlefHamza = 0x0623, WawHamza = 0x0624, AlefMaksoor = 0x0625,
  AlefMagsora = 0x0649, HamzaNabera = 0x0626, Ba = 0x0628, Ta = 0x062A, Tha2 = 0x062B, Jeem = 0x062C,
  H7aa = 0x062D, Khaa2 = 0x062E, Dal = 0x062F, Thal = 0x0630, Ra2 = 0x0631, Zeen = 0x0632, Seen = 0x0633,
  Sheen = 0x0634, S9a = 0x0635, Dha = 0x0636, T6a = 0x0637, T6ha = 0x0638, Ain = 0x0639, Gain = 0x063A,
  Fa = 0x0641, Gaf = 0x0642, Kaf = 0x0643, Lam = 0x0644, Meem = 0x0645, Noon = 0x0646, Ha = 0x0647,
  Waw = 0x0648, Ya = 0x064A, AlefMad = 0x0622, TaMarboota = 0x0629, PersianPe = 0x067E,
  PersianChe = 0x0686, PersianZe = 0x0698, PersianGaf = 0x06AF, PersianGaf2 = 0x06A9, PersianYeh = 0x06CC,
};

// The isolated form of each letter (U+0649 shares U+FBFC with U+06CC).
enum class IsolatedArabicLetters : char16_t {
  Hamza = 0xFE80, Alef = 0xFE8D, AlefHamza = 0xFE83, WawHamza = 0xFE85, AlefMaksoor = 0xFE87,
  AlefMaksora = 0xFBFC, HamzaNabera = 0xFE89, Ba = 0xFE8F, Ta = 0xFE95, Tha2 = 0xFE99, Jeem = 0xFE9D,
  H7aa = 0xFEA1, Khaa2 = 0xFEA5, Dal = 0xFEA9, Thal = 0xFEAB, Ra2 = 0xFEAD, Zeen = 0xFEAF, Seen = 0xFEB1,
  Sheen = 0xFEB5, S9a = 0xFEB9, Dha = 0xFEBD, T6a = 0xFEC1, T6ha = 0xFEC5, Ain = 0xFEC9, Gain = 0xFECD,
  Fa = 0xFED1, Gaf = 0xFED5, Kaf = 0xFED9, Lam = 0xFEDD, Meem = 0xFEE1, Noon = 0xFEE5, Ha = 0xFEE9,
  Waw = 0xFEED, Ya = 0xFEF1, AlefMad = 0xFE81, TaMarboota = 0xFE93, PersianPe = 0xFB56,
  PersianChe = 0xFB7A, PersianZe = 0xFB8A, PersianGaf = 0xFB92, PersianGaf2 = 0xFB8E, PersianYeh = 0xFBFC,
};

struct ArabicMapping {
  ArabicMapping(std::int32_t f, std::int32_t t) : from(f), to(t) {}
  std::int32_t from;
  std::int32_t to;
};

class ArabicTable {
 public:
  static const ArabicTable& ArabicMapper();
  // The isolated form of a known letter; anything else is returned as it is.
  std::int32_t Convert(std::int32_t c) const {
    const std::uint32_t k = static_cast<std::uint32_t>(c) - 0x0600u;
    if (k < 0x100u && lookup_[k]) return lookup_[k];
    return c;
  }
  static const std::vector<ArabicMapping>& mapList() { return ArabicMapper().mapList_; }

 private:
  ArabicTable();
  std::vector<ArabicMapping> mapList_;  // the 42 rows in table order
  char16_t lookup_[0x100] = {};         // U+0600-U+06FF -> isolated form, 0 when unknown
};

// A diacritic set aside while its line is shaped.
struct TashkeelLocation {
  TashkeelLocation(char16_t t, std::int32_t p) : tashkeel(t), position(p) {}
  char16_t tashkeel;
  std::int32_t position;
};

}  // namespace Client
