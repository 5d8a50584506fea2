/*
 * Builds the settings from JSON text laid over the defaults, so an absent member keeps its default
 * or stays empty. ParseCatalogSettings does the checking and throws through Fail at the first bad
 * member; Expand fills in the folder placeholders. The file path is never opened here: it serves
 * error messages, is stored in the result and anchors a relative download folder.
 */
#include "Platform/Catalog/CatalogSettings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "Platform/Base/JsonParse.h"

#include "Platform/Catalog/CatalogFile.h"

namespace plat {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what) {
  throw CatalogError("settings " + file.string() + ": " + what);
}

// Copies plain text and replaces each {name}. With version "1.2", "dl/{version}/0" becomes
// "dl/1.2/0". Inserted values are not scanned again, so braces inside them stay as they are, and a
// '}' without an opening brace is copied.
std::string Expand(std::string_view s, const SettingsContext& ctx, const std::filesystem::path& file) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] != '{') {
      out += s[i++];
      continue;
    }
    const std::size_t end = s.find('}', i);
    if (end == std::string_view::npos) Fail(file, "unclosed '{' in \"downloadFolder\"");
    const std::string_view name = s.substr(i + 1, end - i - 1);
    if (name == "persistent") out += ctx.persistent;
    else if (name == "content") out += ctx.content;
    else if (name == "version") out += ctx.version;
    else Fail(file, "unknown placeholder {" + std::string(name) + "} in \"downloadFolder\"");
    i = end + 1;
  }
  return out;
}

bool IsUrl(std::string_view u) {
  return u.starts_with("http://") || u.starts_with("https://") || u.starts_with("file://");
}

std::string Member(const rapidjson::Document& d, const char* name, const std::filesystem::path& file) {
  auto it = d.FindMember(name);
  if (it == d.MemberEnd()) return {};
  if (!it->value.IsString()) Fail(file, std::string("\"") + name + "\" is not a string");
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace

CatalogSettings DefaultCatalogSettings(const SettingsContext& ctx) {
  CatalogSettings s;
  s.downloadFolder = std::filesystem::path(ctx.persistent) / "Contentorix";
  return s;
}

CatalogSettings ParseCatalogSettings(std::string_view json, const std::filesystem::path& file,
                                     const SettingsContext& ctx) {
  // Read at start-up: a runaway file is refused rather than parsed.
  constexpr std::size_t kMaxBytes = 1 << 20;
  // Exactly 1,048,576 bytes is still accepted.
  if (json.size() > kMaxBytes)
    Fail(file, std::to_string(json.size()) + " bytes, larger than the " + std::to_string(kMaxBytes) +
                   " a settings file may have");
  rapidjson::Document d;
  if (auto r = ParseJson(d, json); !r) Fail(file, r.Describe());
  if (!d.IsObject()) Fail(file, "not a JSON object");
  CatalogSettings s = DefaultCatalogSettings(ctx);
  s.file = file;
  s.remoteCatalogUrl = Member(d, "remoteCatalogUrl", file);
  s.remoteContentUrl = Member(d, "remoteContentUrl", file);
  if (!s.remoteCatalogUrl.empty() && !IsUrl(s.remoteCatalogUrl))
    Fail(file, "\"remoteCatalogUrl\" is not an http, https or file URL");
  if (!s.remoteContentUrl.empty() && !IsUrl(s.remoteContentUrl))
    Fail(file, "\"remoteContentUrl\" is not an http, https or file URL");
  if (s.remoteContentUrl.empty() && !s.remoteCatalogUrl.empty()) {
    const auto slash = s.remoteCatalogUrl.rfind('/');
    s.remoteContentUrl = s.remoteCatalogUrl.substr(0, slash + 1);
  }
  if (!s.remoteContentUrl.empty() && s.remoteContentUrl.back() != '/') s.remoteContentUrl += '/';
  if (auto it = d.FindMember("stallTimeoutSeconds"); it != d.MemberEnd()) {
    // A value such as 30.0 is not an int to the parser and is refused.
    if (!it->value.IsInt() || it->value.GetInt() < 1 || it->value.GetInt() > 3600)
      Fail(file, "\"stallTimeoutSeconds\" is not a whole number of seconds from 1 to 3600");
    s.stallTimeoutSeconds = it->value.GetInt();
  }
  const std::string folder = Member(d, "downloadFolder", file);
  if (!folder.empty()) {
    // With the settings in "/app/cfg/settings.json", "../dl" becomes "/app/dl". The ".." is folded
    // as text, without looking at the disk. An absolute folder is used as written.
    std::filesystem::path p = Expand(folder, ctx, file);
    s.downloadFolder = p.is_absolute() ? p : (file.parent_path() / p).lexically_normal();
  }
  return s;
}

}  // namespace plat
