#pragma once
// Which loader turns a catalog entry's bytes into a result, per asset type and result type.
// Built in: "text" and "bytes" give TextAsset, "image" gives Texture (PNG, RGBA32). The scene-runtime
// layer registers "template" (object templates). Registrations outlive ContentCatalog::Reset.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace plat {

struct AssetSource {
  std::string key;
  std::string type;
  std::filesystem::path path;  // the file the bytes came from
  std::string bytes;
};

// Where a loader runs: a pure decoder may run on the catalog's worker thread; a loader that
// creates engine objects must run on the main thread.
enum class LoaderThread { Worker, Main };

class AssetLoaders {
 public:
  // Throws (any std::exception) for content it cannot read; the load then fails with that text.
  using Load = std::function<std::shared_ptr<void>(const AssetSource&)>;
  struct Loader {
    Load load;
    LoaderThread thread = LoaderThread::Main;
  };

  // A later registration for the same pair replaces the earlier one.
  static void Register(std::string assetType, const std::type_info& result, Load load, LoaderThread thread);
  template <class T>
  static void Register(std::string assetType, std::function<std::shared_ptr<T>(const AssetSource&)> load,
                       LoaderThread thread = LoaderThread::Main) {
    Register(std::move(assetType), typeid(T),
             [load = std::move(load)](const AssetSource& s) -> std::shared_ptr<void> { return load(s); },
             thread);
  }
  static std::optional<Loader> Find(std::string_view assetType, const std::type_info& result);
};

}  // namespace plat
