/*
 * Turns the stored text of catalogs still to update into a list and back. The first character
 * after white space picks the reader: "{" means JSON, anything else the comma form. Both pass
 * through Distinct, and writing gives only JSON, so an old comma list changes form at the next
 * save.
 */
#include "Tavorine/Startup/PendingCatalogs.h"

#include <unordered_set>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Platform/Base/JsonParse.h"

namespace Tavorine {

std::vector<std::string> Distinct(const std::vector<std::string>& ids, bool dropEmpty) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const auto& id : ids) {
    if (dropEmpty && id.empty()) continue;
    // insert reports true only for a new identifier, so b, a, b gives b, a.
    if (seen.insert(id).second) out.push_back(id);
  }
  return out;
}

std::optional<std::vector<std::string>> ParsePendingCatalogs(std::string_view text) {
  if (text.empty()) return std::vector<std::string>{};
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos || text[first] != '{') {
    std::vector<std::string> parts;
    std::size_t at = 0;
    // "<=" admits the empty part after a trailing comma: "a,,b," splits into four parts, and
    // Distinct leaves a, b.
    while (at <= text.size()) {
      const auto comma = text.find(',', at);
      const auto end = comma == std::string_view::npos ? text.size() : comma;
      parts.emplace_back(text.substr(at, end - at));
      if (comma == std::string_view::npos) break;
      at = comma + 1;
    }
    return Distinct(parts, true);
  }
  rapidjson::Document d;
  if (auto r = plat::ParseJson(d, text, 16); !r || !d.IsObject()) return std::nullopt;
  auto it = d.FindMember("catalogs");
  if (it == d.MemberEnd() || it->value.IsNull()) return std::vector<std::string>{};
  if (!it->value.IsArray()) return std::nullopt;
  std::vector<std::string> ids;
  for (const auto& v : it->value.GetArray()) {
    if (v.IsNull()) continue;
    // One wrong element rejects the whole record, while null elements are skipped.
    if (!v.IsString()) return std::nullopt;
    ids.emplace_back(v.GetString(), v.GetStringLength());
  }
  return Distinct(ids, true);
}

std::string WritePendingCatalogs(const std::vector<std::string>& catalogs) {
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  w.StartObject();
  w.Key("catalogs");
  w.StartArray();
  for (const auto& id : Distinct(catalogs, false)) w.String(id.data(), rapidjson::SizeType(id.size()));
  w.EndArray();
  w.EndObject();
  return std::string(buf.GetString(), buf.GetSize());
}

}  // namespace Tavorine
