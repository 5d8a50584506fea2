/*
 * Reads packaged files and runs the work that callers queue for the frame pass. Instantiate
 * requests go into one of three queues that differ in how fast they drain, and Update hands each
 * to the derived module's Instantiate by name. Load completions wait in a fourth queue until that
 * pass has run its requests. Update also drives the timed unload pass, and the owner form of
 * LoadAssetAsync fills the list of handles meant for it. The queues have no lock, so queueing and
 * Update must share a thread.
 */
#include "Tavorine/Services/Assets/BaseAssetService.h"

#include <exception>
#include <filesystem>
#include <utility>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Scene/Time.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Version/VersionUtil.h"
#include "Tavorine/Services/Assets/PackagedFile.h"

namespace Tavorine {

void BaseAssetService::Reflect(plat::TypeBuilder<BaseAssetService>& t) {
  t.Implements<IAssetService>();
}

BaseAssetService::BaseAssetService() = default;
BaseAssetService::~BaseAssetService() = default;

IAssetService::Bytes BaseAssetService::LoadFile(const std::string& path, bool readHotfix) {
  const std::string content = plat::Application::streamingAssetsPath();
  const auto rel = RelativeToContent(path, content);
  if (!rel) return ReadPlainFile(path);
  if (readHotfix && VersionUtil::HasHotfix()) {
    const std::string copy = VersionUtil::HotfixRuntimePath() + "/" + *rel;
    std::error_code ec;
    // The error_code form makes a failed check count as no copy, so the read falls back to the
    // packaged file instead of throwing.
    if (std::filesystem::is_regular_file(copy, ec)) return ReadPlainFile(copy);
  }
  const std::string archive = obbPath_.empty() ? plat::Application::packagePath() : obbPath_;
  if (archive.empty()) {
    // No package file (a desktop install): the content folder is a plain folder.
    const std::string file = content + "/" + *rel;
    std::error_code ec;
    // A missing file gives empty bytes, as a missing archive entry does below; without this check
    // ReadPlainFile would throw.
    if (!std::filesystem::is_regular_file(file, ec)) return {};
    return ReadPlainFile(file);
  }
  // With the content folder /c, the path /c/a/b.txt is looked up as assets/a/b.txt.
  auto bytes = ReadZipEntry(archive, "assets/" + *rel);
  return bytes ? std::move(*bytes) : Bytes{};
}

void BaseAssetService::LoadFileAsync(const std::string& path, BytesCallback completed) {
  CoreUtils::LoadFileAsync(path, std::move(completed));
}

std::shared_ptr<IAsset> BaseAssetService::LoadAssetAsync(std::string_view assetName, const AssetType& type,
                                                         AssetCallback completed,
                                                         plat::EngineObject* autoDestroyOwner) {
  auto h = LoadAssetAsync(assetName, type, std::move(completed));
  // A load that gives no handle has nothing to tie to the owner, and no null enters assets_.
  if (!h) return nullptr;
  h->Attack(autoDestroyOwner);
  assets_.push_back(h);
  return h;
}

void BaseAssetService::InstantiateNextFrame(std::string_view assetName, InstanceCallback completed) {
  instanceQueue_.push_back({std::move(completed), std::string(assetName)});
}

void BaseAssetService::InstantiateOnePerFrame(std::string_view assetName, InstanceCallback completed) {
  instanceOnePerFrameQueue_.push_back({std::move(completed), std::string(assetName)});
}

void BaseAssetService::InstantiateSlowly(std::string_view assetName, InstanceCallback completed) {
  instanceSlowlyQueue_.push_back({std::move(completed), std::string(assetName)});
}

void BaseAssetService::Destroy(plat::EngineObject* obj) { plat::DestroyImmediate(obj); }

void BaseAssetService::Destroy(plat::EngineObject* obj, float fadeTime) { plat::Destroy(obj, fadeTime); }

plat::GameObject* BaseAssetService::Instantiate(const plat::GameObject& original) {
  return plat::Instantiate(original);
}

void BaseAssetService::LoadCallbackInUpdate(AssetCallback completed, std::shared_ptr<IAsset> asset) {
  loadAssetQueue_.push_back({std::move(completed), std::move(asset)});
}

void BaseAssetService::Run(InstanceRequest& r) {
  if (r.callback) Instantiate(r.assetName, std::move(r.callback));
}

void BaseAssetService::Update() {
  while (!instanceQueue_.empty()) {
    // Taken off the queue before it runs, so a request that throws is not run again by the next
    // pass.
    InstanceRequest r = std::move(instanceQueue_.front());
    instanceQueue_.pop_front();
    Run(r);
  }
  // With 45 requests waiting, three passes take 20, 20 and 5.
  for (int i = 0; i < kSlowPerFrame && !instanceSlowlyQueue_.empty(); ++i) {
    InstanceRequest r = std::move(instanceSlowlyQueue_.front());
    instanceSlowlyQueue_.pop_front();
    Run(r);
  }
  if (!instanceOnePerFrameQueue_.empty()) {
    InstanceRequest r = std::move(instanceOnePerFrameQueue_.front());
    instanceOnePerFrameQueue_.pop_front();
    Run(r);
  }
  // Drained after the requests, so a completion deferred by one of them is still delivered in this
  // pass.
  while (!loadAssetQueue_.empty()) {
    LoadedCallback c = std::move(loadAssetQueue_.front());
    loadAssetQueue_.pop_front();
    if (c.callback) c.callback(c.asset);
  }
  unloadUnusedAssetTimer_ += plat::Time::deltaTime();
  if (unloadUnusedAssetTimer_ >= unloadUnusedAssetTime_) {
    // An exception is logged and goes no further, so the timer is still reset and the next try
    // comes a full period later, not on the next frame.
    try {
      UnloadUnusedAssets();
    } catch (const std::exception& e) {
      plat::Console::Exception(std::string("UnloadUnusedAssets: ") + e.what());
    } catch (...) {
      plat::Console::Exception("UnloadUnusedAssets: unknown exception");
    }
    unloadUnusedAssetTimer_ = 0.0f;
  }
}

}  // namespace Tavorine
