/*
 * Forwards the static calls to one shared service and wraps the operations it returns in typed
 * handles. Calls that need the service go through Svc, which creates it on demand, while the state
 * queries look at Holder directly, so asking never creates one. The remote catalog address is held
 * outside the service and therefore outlives Reset.
 */
#include "Platform/Catalog/ContentCatalog.h"

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Catalog/detail/Service.h"

#include <stdexcept>

namespace plat {
namespace {

// The pointer is null until Svc first runs, and again after Reset.
std::shared_ptr<catalog::Service>& Holder() {
  static std::shared_ptr<catalog::Service> s;
  return s;
}

catalog::Service& Svc() {
  auto& s = Holder();
  if (!s) s = std::make_shared<catalog::Service>();
  return *s;
}

}  // namespace

std::string ContentCatalog::PlatformName() { return Application::platform(); }

AsyncHandle<ResourceLocator> ContentCatalog::Initialize() { return AsyncHandle<ResourceLocator>(Svc().Initialize()); }

// The null test comes first: before the first operation there is no service to ask.
bool ContentCatalog::IsInitialized() { return Holder() && Holder()->ready; }

AsyncHandle<std::vector<std::string>> ContentCatalog::CheckForCatalogUpdates() {
  return AsyncHandle<std::vector<std::string>>(Svc().CheckForUpdates());
}

AsyncHandle<std::vector<ResourceLocator>> ContentCatalog::UpdateCatalogs(std::vector<std::string> ids) {
  return AsyncHandle<std::vector<ResourceLocator>>(Svc().UpdateCatalogs(std::move(ids)));
}

AsyncHandle<std::int64_t> ContentCatalog::GetDownloadSize(std::vector<std::string> keys) {
  return AsyncHandle<std::int64_t>(Svc().DownloadSize(keys));
}

AsyncHandle<bool> ContentCatalog::DownloadDependencies(std::vector<std::string> keys) {
  return AsyncHandle<bool>(Svc().Download(keys));
}

std::shared_ptr<catalog::OpCore> ContentCatalog::LoadAsset(std::string_view key, const std::type_info& type) {
  return Svc().LoadAsset(key, type);
}

AsyncHandle<std::vector<TextAsset>> ContentCatalog::LoadAllText(std::string_view keyOrLabel) {
  return AsyncHandle<std::vector<TextAsset>>(Svc().LoadAllText(keyOrLabel));
}

AsyncHandle<SceneInstance> ContentCatalog::LoadScene(std::string_view key, bool additive, bool activateOnLoad,
                                                     int priority) {
  return AsyncHandle<SceneInstance>(Svc().LoadScene(key, additive, activateOnLoad, priority));
}

AsyncHandle<SceneInstance> ContentCatalog::UnloadScene(const AsyncHandle<SceneInstance>& scene, bool autoRelease) {
  return AsyncHandle<SceneInstance>(Svc().UnloadScene(scene, autoRelease));
}

// The handler is stored in the service, creating it if needed, and is lost with it on Reset; it
// has to be set again for the next one.
void ContentCatalog::SetExceptionHandler(ExceptionHandler h) { Svc().onError = std::move(h); }

void ContentCatalog::DefaultExceptionHandler(const OpHandle&, const std::string& error) {
  Console::Exception("content catalog: " + error);
}

// The pointer leads into the current service, so fetch it again after a Reset rather than keeping
// it.
const CatalogSettings* ContentCatalog::Settings() { return IsInitialized() ? &Holder()->settings : nullptr; }

// The index is touched only once the service is ready; before that the answer is an empty string.
std::string ContentCatalog::CatalogId() { return IsInitialized() ? Holder()->index->id() : std::string(); }

std::string ContentCatalog::CatalogVersion() {
  return IsInitialized() ? Holder()->index->catalog().version : std::string();
}

namespace {
std::string& RemoteOverride() {
  static std::string url;
  return url;
}
}  // namespace

void ContentCatalog::SetRemoteCatalogUrl(std::string url) {
  // The check runs before the assignment, so a refused address leaves the earlier one in place. An
  // empty string is accepted and clears the override. The prefixes are the same lower-case ones
  // the settings parser takes.
  if (!url.empty() && !url.starts_with("http://") && !url.starts_with("https://") && !url.starts_with("file://"))
    throw std::invalid_argument("the remote catalog address \"" + url + "\" is not an http, https or file URL");
  RemoteOverride() = std::move(url);
}

const std::string& ContentCatalog::RemoteCatalogUrlSetting() { return RemoteOverride(); }

// Gives up only the reference held here. If anything else shares the service, the object lives on
// until that is released too, while new calls already get a fresh one.
void ContentCatalog::Reset() { Holder().reset(); }

}  // namespace plat
