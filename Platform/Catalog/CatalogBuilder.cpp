/*
 * Turns a folder of files into a catalog. The optional source file is read first into per-path
 * overrides; the folder is then walked, and each accepted file becomes an entry whose type and key
 * come from its name unless an override sets them, with its size and SHA-256 taken from disk. An
 * override that matched no file stops the build. The version is either given in the options or
 * derived from the written catalog.
 */
#include "Platform/Catalog/CatalogBuilder.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "Platform/Base/JsonParse.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "Platform/Catalog/Sha256.h"

namespace plat {
namespace fs = std::filesystem;

namespace {

struct Override {
  std::string key, type;
  std::vector<std::string> deps, labels;
  // Set when a scanned file matches; one still false after the scan is reported as an error, which
  // catches misspelt paths.
  bool used = false;
};

struct Source {
  std::string id;
  std::map<std::string, Override> assets;
};

[[noreturn]] void Fail(const std::string& what) { throw CatalogError(std::string(kCatalogSourceFile) + ": " + what); }

std::vector<std::string> List(const rapidjson::Value& o, const char* name, const std::string& file) {
  std::vector<std::string> out;
  auto it = o.FindMember(name);
  if (it == o.MemberEnd()) return out;
  if (!it->value.IsArray()) Fail("\"" + file + "\": \"" + name + "\" is not an array");
  for (const auto& v : it->value.GetArray()) {
    if (!v.IsString()) Fail("\"" + file + "\": \"" + name + "\" holds a non-string");
    out.emplace_back(v.GetString(), v.GetStringLength());
  }
  return out;
}

std::string Text(const rapidjson::Value& o, const char* name, const std::string& where) {
  auto it = o.FindMember(name);
  if (it == o.MemberEnd()) return {};
  if (!it->value.IsString()) Fail(where + ": \"" + name + "\" is not a string");
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

Source ReadSource(const fs::path& file) {
  Source s;
  std::ifstream in(file, std::ios::binary);
  // The source file is optional: one that cannot be opened counts as no id and no overrides.
  if (!in) return s;
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  rapidjson::Document d;
  if (auto r = ParseJson(d, text); !r) Fail(r.Describe());
  if (!d.IsObject()) Fail("not a JSON object");
  s.id = Text(d, "id", "document");
  auto assets = d.FindMember("assets");
  if (assets == d.MemberEnd()) return s;
  if (!assets->value.IsObject()) Fail("\"assets\" is not an object");
  for (const auto& m : assets->value.GetObject()) {
    const std::string path(m.name.GetString(), m.name.GetStringLength());
    if (!m.value.IsObject()) Fail("\"" + path + "\" is not an object");
    Override o;
    o.key = Text(m.value, "key", "\"" + path + "\"");
    o.type = Text(m.value, "type", "\"" + path + "\"");
    o.deps = List(m.value, "deps", path);
    o.labels = List(m.value, "labels", path);
    // When the JSON repeats a path, emplace keeps the first entry.
    s.assets.emplace(path, std::move(o));
  }
  return s;
}

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Type and the ending that the default key drops.
std::pair<std::string, std::size_t> TypeOf(const std::string& rel) {
  if (EndsWith(rel, ".template.json")) return {"template", 14};
  if (EndsWith(rel, ".scene.json")) return {"scene", 11};
  const auto slash = rel.rfind('/');
  const auto dot = rel.rfind('.');
  // Three cases have no ending: no dot at all, a last dot inside a folder name ("v1.2/readme" has
  // dot 2, slash 4), and a file name whose last dot is its first character. Without a slash, npos
  // + 1 wraps to 0, so the last test also covers a dot at the very start.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) return {"bytes", 0};
  std::string ext = rel.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  // Measured on rel, while only the copy is lower-cased: "img/Logo.PNG" has 12 characters and its
  // dot at 8, so cut is 4 and the default key is "img/Logo".
  const std::size_t cut = rel.size() - dot;
  if (ext == ".png") return {"image", cut};
  if (ext == ".wav" || ext == ".ogg" || ext == ".flac") return {"audio", cut};
  if (ext == ".txt" || ext == ".json" || ext == ".xml" || ext == ".csv" || ext == ".lua") return {"text", cut};
  return {"bytes", cut};
}

bool Hidden(const fs::path& rel) {
  for (const auto& part : rel)
    if (!part.empty() && part.native()[0] == '.') return true;
  return false;
}

}  // namespace

Catalog BuildCatalog(const fs::path& folder, const CatalogBuildOptions& opt) {
  if (!fs::is_directory(folder)) throw CatalogError("not a folder: " + folder.string());
  Source src = ReadSource(folder / kCatalogSourceFile);
  std::vector<std::string> files;
  for (const auto& de : fs::recursive_directory_iterator(folder)) {
    if (!de.is_regular_file()) continue;
    const fs::path rel = fs::relative(de.path(), folder);
    const std::string r = rel.generic_string();
    // The reserved names are skipped only at the top level; "sub/catalog.json" compares unequal
    // and is listed as an ordinary text file.
    if (Hidden(rel) || r == "catalog.json" || r == "settings.json" || r == kCatalogSourceFile) continue;
    if (!IsSafeRelativePath(r)) throw CatalogError("file name unfit for a catalog: " + r);
    files.push_back(r);
  }
  // Directory iteration has no fixed order; sorting gives the same files the same entry order,
  // which a derived version depends on.
  std::sort(files.begin(), files.end());

  Catalog c;
  c.id = !opt.id.empty() ? opt.id : !src.id.empty() ? src.id : "main";
  for (const auto& r : files) {
    CatalogEntry e;
    e.file = r;
    const auto [type, cut] = TypeOf(r);
    e.type = type;
    // Files that differ only in their ending, such as a.png and a.txt, both get the key "a" unless
    // an override sets another.
    e.key = r.substr(0, r.size() - cut);
    if (auto it = src.assets.find(r); it != src.assets.end()) {
      Override& o = it->second;
      o.used = true;
      if (!o.key.empty()) e.key = o.key;
      if (!o.type.empty()) e.type = o.type;
      e.deps = o.deps;
      e.labels = o.labels;
    }
    e.size = std::int64_t(fs::file_size(folder / r));
    e.sha256 = Sha256HexOfFile(folder / r);
    c.entries.push_back(std::move(e));
  }
  for (const auto& [path, o] : src.assets)
    if (!o.used) Fail("\"" + path + "\" is not a file of " + folder.string());
  if (opt.version.empty()) {
    // The hash is taken while the version is empty, since it cannot include its own value; the
    // first 16 of its 64 hex digits then become the version.
    c.version = "";
    c.version = Sha256Hex(WriteCatalog(c)).substr(0, 16);
  } else {
    c.version = opt.version;
  }
  // The same checks a reader makes: repeated keys, unknown dependencies, bad types.
  return ParseCatalog(WriteCatalog(c));
}

}  // namespace plat
