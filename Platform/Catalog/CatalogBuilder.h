#pragma once
// Builds a catalog from a folder of content: one entry per file (hidden files and the folder's
// own "catalog.json", "settings.json" and "catalog-source.json" left out), in path order, with
// size and SHA-256 computed.
//
// Defaults per file: the asset type by name ("*.template.json" template, "*.scene.json" scene,
// ".png" image, ".txt", ".json", ".xml", ".csv", ".lua" text, anything else bytes) and the key
// as the relative path without that ending ("ui/Main.template.json" -> "ui/Main"). The optional
// "catalog-source.json" overrides them:
//
//   { "id": "main",
//     "assets": { "code/Hotfix.dll.bytes": { "key": "DLL_Hotfix", "labels": ["boot"],
//                                            "deps": ["AOT_meta"], "type": "bytes" } } }
#include <filesystem>
#include <string>

#include "Platform/Catalog/CatalogFile.h"

namespace plat {

struct CatalogBuildOptions {
  std::string id;       // empty: the source file's, else "main"
  std::string version;  // empty: derived from the entries, so it changes with the content
};

inline constexpr const char* kCatalogSourceFile = "catalog-source.json";

// Throws CatalogError (a repeated key, an unknown dependency, an override for a file that is
// not there, a malformed source file, a file name unfit for a catalog) or std::runtime_error
// (unreadable files).
Catalog BuildCatalog(const std::filesystem::path& folder, const CatalogBuildOptions& opt = {});

}  // namespace plat
