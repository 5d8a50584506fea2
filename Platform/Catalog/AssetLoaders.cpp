/*
 * Maps a pair of asset type name and exact C++ result type to the function that builds the result.
 * The table is created with its built-in entries on first use, and one mutex covers later
 * registrations and lookups. Callers get a copy of the loader and run it themselves, outside the
 * lock.
 */
#include "Platform/Catalog/AssetLoaders.h"

#include <map>
#include <mutex>
#include <typeindex>
#include <utility>

#include "Platform/Catalog/TextAsset.h"
#include "Platform/Catalog/PngTexture.h"

namespace plat {
namespace {

struct Table {
  std::mutex mu;
  std::map<std::pair<std::string, std::type_index>, AssetLoaders::Loader, std::less<>> loaders;

  Table() {
    // Copies the bytes unchanged, so "text" and "bytes" differ only in name.
    auto text = [](const AssetSource& s) -> std::shared_ptr<void> {
      return std::make_shared<TextAsset>(TextAsset{s.key, s.bytes});
    };
    loaders.emplace(std::pair{std::string("text"), std::type_index(typeid(TextAsset))},
                    AssetLoaders::Loader{text, LoaderThread::Worker});
    loaders.emplace(std::pair{std::string("bytes"), std::type_index(typeid(TextAsset))},
                    AssetLoaders::Loader{text, LoaderThread::Worker});
    auto image = [](const AssetSource& s) -> std::shared_ptr<void> {
      auto t = DecodePngTexture(s.bytes);
      t->name = s.key;
      return t;
    };
    loaders.emplace(std::pair{std::string("image"), std::type_index(typeid(Texture))},
                    AssetLoaders::Loader{image, LoaderThread::Worker});
  }
};

Table& Loaders() {
  static Table t;
  return t;
}

}  // namespace

void AssetLoaders::Register(std::string assetType, const std::type_info& result, Load load, LoaderThread thread) {
  Table& t = Loaders();
  std::lock_guard lk(t.mu);
  // Where emplace would keep the old entry, this lets a registration replace even a built-in
  // loader.
  t.loaders.insert_or_assign(std::pair{std::move(assetType), std::type_index(result)},
                             Loader{std::move(load), thread});
}

std::optional<AssetLoaders::Loader> AssetLoaders::Find(std::string_view assetType, const std::type_info& result) {
  Table& t = Loaders();
  std::lock_guard lk(t.mu);
  auto it = t.loaders.find(std::pair{std::string(assetType), std::type_index(result)});
  if (it == t.loaders.end()) return std::nullopt;
  // Returned by value, so a later Register for the same pair cannot change a loader already handed
  // out.
  return it->second;
}

}  // namespace plat
