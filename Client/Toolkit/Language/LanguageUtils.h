#pragma once
// The current language and the texts of the interface in it. The language is a code in the
// platform's system-language numbering; the texts come from the "Language" table, one column
// per language (English for every language without one). Main thread only.
#include <cstdint>
#include <span>
#include <string>

#include "Platform/Runtime/Runtime.h"

namespace Client {

// The platform's system-language numbering.
enum class SystemLanguage : std::int32_t {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English, Estonian,
  Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean,
  Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish,
  Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown,
};

class LanguageDefine;
class LanguageAtlasDefine;

class LanguageUtils : public plat::Object {
  PLAT_TYPE(LanguageUtils, plat::Object, "Client.LanguageUtils")

 public:
  static constexpr const char* kPreferenceKey = "CurrentLanguage";
  static constexpr std::int32_t kUnknown = static_cast<std::int32_t>(SystemLanguage::Unknown);

  static inline std::int32_t language = kUnknown;

  // While the language is still Unknown, reads the stored choice first.
  static std::int32_t GetLanguage();
  // Sets the language and refreshes the labels on the screen; does not store the choice.
  static void SetLanguage(std::int32_t code);
  static void SaveCache();
  static void LoadCache();
  static void ClearCache();  // the language in memory stays
  static bool IsArabic() { return language == static_cast<std::int32_t>(SystemLanguage::Arabic); }
  static void ReloadConfig() {}  // no table is cached here: the data service keeps them

  // The text of `id` in the current language, "Not Found:" + id without a record.
  static std::string getText(std::int32_t id);
  // Like getText, but the Chinese languages read the simplified column.
  static std::string getAtlas(std::int32_t id);
  // The text formatted with "{0}", "{1}", ...; a text that does not fit its arguments is logged
  // and returned unformatted.
  static std::string getTextFormat(std::int32_t id, std::span<const plat::Value> args);

  // The column of a record for a language code, for texts and for images.
  static const std::string& TextColumn(const LanguageDefine& r, std::int32_t code);
  static const std::string& AtlasColumn(const LanguageDefine& r, std::int32_t code);

  static void Reflect(plat::TypeBuilder<LanguageUtils>& t);
};

class AtlasUtil : public plat::Object {
  PLAT_TYPE(AtlasUtil, plat::Object, "Client.AtlasUtil")

 public:
  // The localised image name of `id`, in the language from GetLanguage (which may read the
  // stored choice); "Not Found:" + id without a record.
  static std::string getLanguageImage(std::int32_t id);
};

}  // namespace Client
