/*
 * Turns catalog JSON into a Catalog and back, refusing malformed input on the way in. ParseCatalog
 * checks the document's own members, hands each array element to ParseEntry, and compares
 * dependencies with the collected keys once the last entry has been read. A check that fails goes
 * through Fail, which throws, so a caller gets a complete catalog or nothing. WriteCatalog
 * validates nothing, so a Catalog filled in by hand can be written here and still be refused when
 * read back.
 */
#include "Platform/Catalog/CatalogFile.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "Platform/Base/JsonParse.h"

#include <unordered_set>

namespace plat {
namespace {

using Value = rapidjson::Value;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw CatalogError("catalog: " + where + ": " + what);
}

// An empty string passes even when the member is required. That is why callers test the key and
// the id for emptiness themselves, while "version" may be empty. The explicit length keeps text
// after an embedded NUL.
std::string Str(const Value& obj, const char* name, const std::string& where, bool required = true) {
  auto it = obj.FindMember(name);
  if (it == obj.MemberEnd()) {
    if (required) Fail(where, std::string("missing \"") + name + "\"");
    return {};
  }
  if (!it->value.IsString()) Fail(where, std::string("\"") + name + "\" is not a string");
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

// An absent list counts as an empty one, but null or a single string in its place is an error.
// Duplicates are kept, in file order.
std::vector<std::string> StrList(const Value& obj, const char* name, const std::string& where) {
  std::vector<std::string> out;
  auto it = obj.FindMember(name);
  if (it == obj.MemberEnd()) return out;
  if (!it->value.IsArray()) Fail(where, std::string("\"") + name + "\" is not an array");
  for (const auto& v : it->value.GetArray()) {
    if (!v.IsString() || v.GetStringLength() == 0)
      Fail(where, std::string("\"") + name + "\" holds something other than a non-empty string");
    out.emplace_back(v.GetString(), v.GetStringLength());
  }
  return out;
}

// Upper-case digits are refused, so a given hash has just one accepted spelling.
bool IsHex64(std::string_view s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool IsTypeName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
  return true;
}

// The index is zero-based and identifies the entry in messages until its key is known; after that
// both are shown.
CatalogEntry ParseEntry(const Value& v, std::size_t index) {
  std::string where = "entry " + std::to_string(index);
  if (!v.IsObject()) Fail(where, "not an object");
  CatalogEntry e;
  e.key = Str(v, "key", where);
  if (e.key.empty()) Fail(where, "empty key");
  where += " (\"" + e.key + "\")";
  e.file = Str(v, "file", where);
  if (!IsSafeRelativePath(e.file)) Fail(where, "unsafe or empty file path \"" + e.file + "\"");
  auto size = v.FindMember("size");
  // IsInt64 must come before GetInt64, which may not be called on another type. It also refuses
  // 812.0, "812" and numbers beyond 64 bits. Zero is allowed, for empty files.
  if (size == v.MemberEnd() || !size->value.IsInt64() || size->value.GetInt64() < 0)
    Fail(where, "\"size\" is missing or not a byte count");
  e.size = size->value.GetInt64();
  e.sha256 = Str(v, "sha256", where);
  if (!IsHex64(e.sha256)) Fail(where, "\"sha256\" is not 64 lower-case hex digits");
  e.type = Str(v, "type", where);
  if (!IsTypeName(e.type)) Fail(where, "bad asset type \"" + e.type + "\"");
  e.deps = StrList(v, "deps", where);
  e.labels = StrList(v, "labels", where);
  return e;
}

// With its length, so that an embedded NUL is written (escaped) rather than ending the text.
void Put(rapidjson::PrettyWriter<rapidjson::StringBuffer>& w, const std::string& s) {
  w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
}

void PutList(rapidjson::PrettyWriter<rapidjson::StringBuffer>& w, const char* name,
             const std::vector<std::string>& l) {
  w.Key(name);
  w.StartArray();
  for (const auto& s : l) Put(w, s);
  w.EndArray();
}

}  // namespace

// Walks the path one segment at a time. In "a//b" the second segment starts and ends at offset 2,
// so it is empty and the path is refused; "ui/" fails the same way on its last segment. Dots are
// compared with the whole segment, so "..a" passes.
bool IsSafeRelativePath(std::string_view p) {
  if (p.empty() || p.front() == '/') return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = p.find('/', start);
    const std::string_view seg = p.substr(start, end == std::string_view::npos ? p.npos : end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    for (char c : seg)
      if (c == '\\' || c == '\0') return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

Catalog ParseCatalog(std::string_view json) {
  rapidjson::Document d;
  if (auto r = ParseJson(d, json); !r) Fail("offset " + std::to_string(r.offset), r.error);
  if (!d.IsObject()) Fail("document", "not an object");
  auto fmt = d.FindMember("format");
  // The order matters: the member must exist and be an int before its value is read. Other formats
  // stop here, before their entries are interpreted.
  if (fmt == d.MemberEnd() || !fmt->value.IsInt() || fmt->value.GetInt() != kCatalogFormat)
    Fail("document", "unsupported \"format\" (expected " + std::to_string(kCatalogFormat) + ")");
  Catalog c;
  c.id = Str(d, "id", "document");
  if (c.id.empty()) Fail("document", "empty id");
  c.version = Str(d, "version", "document");
  auto entries = d.FindMember("entries");
  if (entries == d.MemberEnd() || !entries->value.IsArray()) Fail("document", "\"entries\" is not an array");
  std::unordered_set<std::string> keys;
  for (const auto& v : entries->value.GetArray()) {
    // The size is taken before the push, so it equals the position of the entry being parsed.
    c.entries.push_back(ParseEntry(v, c.entries.size()));
    if (!keys.insert(c.entries.back().key).second) Fail("entry \"" + c.entries.back().key + "\"", "repeated key");
  }
  // A second pass, because an entry may depend on one listed after it. Only existence is checked:
  // an entry naming itself, or a cycle, gets through, and code that follows dependencies has to
  // cope with that.
  for (const auto& e : c.entries)
    for (const auto& dep : e.deps)
      if (!keys.count(dep)) Fail("entry \"" + e.key + "\"", "depends on unknown key \"" + dep + "\"");
  return c;
}

std::string WriteCatalog(const Catalog& c) {
  rapidjson::StringBuffer sb;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> w(sb);
  w.SetIndent(' ', 2);
  w.StartObject();
  w.Key("format");
  w.Int(kCatalogFormat);
  w.Key("id");
  Put(w, c.id);
  w.Key("version");
  Put(w, c.version);
  w.Key("entries");
  w.StartArray();
  for (const auto& e : c.entries) {
    w.StartObject();
    w.Key("key");
    Put(w, e.key);
    w.Key("file");
    Put(w, e.file);
    w.Key("size");
    w.Int64(e.size);
    w.Key("sha256");
    Put(w, e.sha256);
    w.Key("type");
    Put(w, e.type);
    // Both lists are written even when empty, as [], although reading accepts their absence.
    PutList(w, "deps", e.deps);
    PutList(w, "labels", e.labels);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  return std::string(sb.GetString(), sb.GetSize()) + "\n";
}

}  // namespace plat
