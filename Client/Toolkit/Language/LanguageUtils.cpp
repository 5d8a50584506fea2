/*
 * Resolves ids to strings in the current language: Record fetches the row, TextColumnOf maps the
 * language code to a column and Pick reads it. The code is one static value shared by all lookups.
 * SetLanguage changes it and then makes the labels update, which leads back into getText. Text
 * lookups use the value as it stands, whereas getLanguageImage goes through GetLanguage and may
 * load the stored choice first. While the value is Unknown, texts come out in English.
 */
#include "Client/Toolkit/Language/LanguageUtils.h"

#include "Client/Toolkit/Language/ClientPreferences.h"
#include "Client/Toolkit/Language/LanguageDefine.h"
#include "Client/Toolkit/Language/LanguageText.h"
#include "Platform/Base/Console.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IDataService.h"

namespace Client {

namespace {

enum class Column { cn, en, arabic, tr, ru, cnTW };

// Code 6 (Chinese) gives cnTW for texts and cn with atlas set. Code 14 (French) and numbers
// outside the enumeration reach the default, English.
Column TextColumnOf(std::int32_t code, bool atlas) {
  switch (static_cast<SystemLanguage>(code)) {
    case SystemLanguage::Arabic: return Column::arabic;
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional: return atlas ? Column::cn : Column::cnTW;
    case SystemLanguage::Russian: return Column::ru;
    case SystemLanguage::Turkish: return Column::tr;
    default: return Column::en;
  }
}

template <class R>
const std::string& Pick(const R& r, Column c) {
  switch (c) {
    case Column::cn: return r.cn;
    case Column::arabic: return r.arabic;
    case Column::tr: return r.tr;
    case Column::ru: return r.ru;
    case Column::cnTW: return r.cnTW;
    case Column::en: break;
  }
  // English leaves the switch by break, so this return also serves any value without a case.
  return r.en;
}

std::string NotFound(std::int32_t id) { return "Not Found:" + std::to_string(id); }

// The record of `id`, or null. A missing data service or table is logged: the text then reads
// as not found.
template <class R>
std::shared_ptr<R> Record(std::int32_t id) {
  // Exceptions from the query end here as null, which leaves callers a single failure to handle.
  try {
    auto data = Tavorine::CoreUtils::dataService();
    if (!data) {
      plat::Console::Error("LanguageUtils: no data service for text " + std::to_string(id));
      return nullptr;
    }
    return data->QueryRecord<R>(id);
  } catch (const std::exception& e) {
    plat::Console::Error("LanguageUtils: text " + std::to_string(id) + ": " + e.what());
    return nullptr;
  }
}

std::string Lookup(std::int32_t id, bool atlas) {
  auto r = Record<LanguageDefine>(id);
  if (!r) return NotFound(id);
  // The result is copied into the returned string, which is necessary because Pick refers into the
  // record and r is released on return.
  return Pick(*r, TextColumnOf(LanguageUtils::language, atlas));
}

}  // namespace

const std::string& LanguageUtils::TextColumn(const LanguageDefine& r, std::int32_t code) {
  return Pick(r, TextColumnOf(code, false));
}
const std::string& LanguageUtils::AtlasColumn(const LanguageDefine& r, std::int32_t code) {
  return Pick(r, TextColumnOf(code, true));
}

std::int32_t LanguageUtils::GetLanguage() {
  // Unknown doubles as the mark for "not loaded yet", so without a stored choice the preferences
  // are asked again on each call.
  if (language == kUnknown) language = ClientPreferences::Current().GetInt(kPreferenceKey, kUnknown);
  return language;
}

void LanguageUtils::SetLanguage(std::int32_t code) {
  // Has to be set before the refresh, because the labels read it while they update.
  language = code;
  LanguageText::RefreshActiveLabels();
}

void LanguageUtils::SaveCache() { ClientPreferences::Current().SetInt(kPreferenceKey, language); }
// Replaces the language in memory even when nothing is stored; it then becomes Unknown. Going
// through SetLanguage also refreshes the labels.
void LanguageUtils::LoadCache() { SetLanguage(ClientPreferences::Current().GetInt(kPreferenceKey, kUnknown)); }
void LanguageUtils::ClearCache() { ClientPreferences::Current().DeleteKey(kPreferenceKey); }

std::string LanguageUtils::getText(std::int32_t id) { return Lookup(id, false); }
// Still reads the text table; the image table is used by AtlasUtil::getLanguageImage.
std::string LanguageUtils::getAtlas(std::int32_t id) { return Lookup(id, true); }

std::string LanguageUtils::getTextFormat(std::int32_t id, std::span<const plat::Value> args) {
  // Fetched outside the try block so that the handler can still log and return it.
  const std::string text = getText(id);
  try {
    plat::Console::Info("lan:" + text + "arg:" + plat::Value::List(std::vector<plat::Value>(args.begin(), args.end())).ToString());
    std::string result = plat::Format(text, args);
    plat::Console::Info("str:" + result);
    return result;
  } catch (const std::exception&) {
    plat::Console::Error(" " + std::to_string(id) + ":" + text + " 语言包格式错误 ");
    return text;
  }
}

std::string AtlasUtil::getLanguageImage(std::int32_t id) {
  auto r = Record<LanguageAtlasDefine>(id);
  if (!r) return NotFound(id);
  // The image column follows the text column (cnTW for the Chinese languages).
  return Pick(*r, TextColumnOf(LanguageUtils::GetLanguage(), false));
}

namespace {
// The vector parameter owns the arguments for the whole call, which keeps the span made from it
// valid.
std::string FormatBound(std::int32_t id, std::vector<plat::Value> args) { return LanguageUtils::getTextFormat(id, args); }
}  // namespace

void LanguageUtils::Reflect(plat::TypeBuilder<LanguageUtils>& t) {
  t.Static("GetLanguage", &LanguageUtils::GetLanguage)
      .Static("SetLanguage", &LanguageUtils::SetLanguage)
      .Static("SaveCache", &LanguageUtils::SaveCache)
      .Static("LoadCache", &LanguageUtils::LoadCache)
      .Static("ClearCache", &LanguageUtils::ClearCache)
      .Static("IsArabic", &LanguageUtils::IsArabic)
      .Static("getText", &LanguageUtils::getText)
      .Static("getTextFormat", &FormatBound);
}

}  // namespace Client
