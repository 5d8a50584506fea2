#pragma once
// The catalog file: which content keys exist, which file holds each, and how to check it.
//
//   { "format": 1, "id": "main", "version": "3f2a...",
//     "entries": [ { "key": "MainScene", "file": "scenes/MainScene.scene.json", "size": 812,
//                    "sha256": "<64 hex>", "type": "scene", "deps": ["UIAtlas"], "labels": [] } ] }
//
// `file` is relative to the catalog's folder (packaged) or the remote content URL, with '/'
// separators. `type` names the loader ("text", "bytes", "image", "template", "scene", or one a
// layer registered). `deps` are other keys whose files must be present too; `labels` group keys
// ("AOT_ALL"). Entry order is kept: loads by label return assets in it.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class CatalogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CatalogEntry {
  std::string key;
  std::string file;
  std::int64_t size = 0;
  std::string sha256;
  std::string type;
  std::vector<std::string> deps;
  std::vector<std::string> labels;
};

struct Catalog {
  std::string id;
  std::string version;
  std::vector<CatalogEntry> entries;
};

inline constexpr int kCatalogFormat = 1;

// Throws CatalogError naming the entry and member at fault: bad JSON, a missing or mistyped
// member, a repeated key, a dependency on an unknown key, a hash that is not 64 hex digits, or a
// file path that could leave the content folder.
Catalog ParseCatalog(std::string_view json);
std::string WriteCatalog(const Catalog& c);

// Relative, '/'-separated, no empty, "." or ".." segment, no backslash or NUL.
bool IsSafeRelativePath(std::string_view p);

}  // namespace plat
