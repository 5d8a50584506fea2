#pragma once
// The static service locator and the client's small shared utilities. Each service getter looks
// its module up in the registry on every call until it finds one, then keeps it until ClearCore
// (or a setter replaces it). Main thread only, except unZipFileAsync.
//
// The game-rules module reaches these by name as the static methods of "Tavorine.CoreUtils"
// (a service property as a getter without arguments and a setter with one). Its unZipFileAsync
// gets its three callbacks on the main thread, since module code must not run on a worker.
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Math/Vector4.h"
#include "Platform/Runtime/Enum.h"
#include "Tavorine/Core/Files/ZipUtils.h"

namespace Tavorine {

// The framework services, one line each: getter name, interface. Every list of CoreUtils (the
// accessors, the cache slots, the look-ups, ClearCore, the by-name registration) expands from this
// one, so adding a service is a line here and the interface's header. The interface's registered
// name is the key its module is found under. Include the interface's own header
// (Tavorine/Core/Interfaces/) to call a service.
#define TAV_CORE_SERVICES(X)     \
  X(adService, IADService)       \
  X(logService, ILogService)     \
  X(assetService, IAssetService) \
  X(netService, INetServcice)    \
  X(hotService, IHotFixService)  \
  X(dataService, IDataService)   \
  X(audioService, IAudioService) \
  X(inputManager, IInputManager) \
  X(uiManager, IUIManager)

#define TAV_DECLARE_SERVICE_INTERFACE(Getter, I) class I;
TAV_CORE_SERVICES(TAV_DECLARE_SERVICE_INTERFACE)
#undef TAV_DECLARE_SERVICE_INTERFACE

class CoreUtils {
 public:
  enum class GraphicLevel : std::int32_t { NONE = 0, LOW = 1, MEDIUM = 2, HIGH = 3 };
  PLAT_NESTED_ENUM(GraphicLevel, "Tavorine.CoreUtils+GraphicLevel", NONE, LOW, MEDIUM, HIGH)

 public:
  using Bytes = std::vector<std::uint8_t>;
  // Receives the body; empty when the load failed.
  using BytesCallback = std::function<void(Bytes bytes)>;

  // ---- services: null when no module is registered under the interface's key; a module under
  // the key that does not implement the interface raises plat::InvalidCastError ----
#define TAV_DECLARE_SERVICE_ACCESSORS(Getter, I) \
  static std::shared_ptr<I> Getter();            \
  static void Getter(std::shared_ptr<I> s);
  TAV_CORE_SERVICES(TAV_DECLARE_SERVICE_ACCESSORS)
#undef TAV_DECLARE_SERVICE_ACCESSORS
  // Forgets every cached service (the framework entry calls it at shut-down).
  static void ClearCore();

  // ---- settings that object pools and the world map read ----
  static void SetGraphicLevel(int level);
  static GraphicLevel GetGraphicLevel();
  static float getScreenScale();
  static void setScreenScale(float scale);

  // ---- files ----
  // Reads a packaged or local file (a hot-fix copy of a packaged one wins when it exists). The
  // callback always runs later, on the main thread, also when the load failed (with no bytes).
  static void LoadFileAsync(const std::string& path, BytesCallback completed);
  // The file scrambler, in place; the same operation both ways.
  static void Encrypt(Bytes& data);
  static void Decrypt(Bytes& data);
  // Scrambles a whole file in place; std::system_error when it cannot be read or written.
  static void EncryptFile(const std::string& path);
  // 32 lower-case hex characters, or "" when the file does not exist.
  static std::string GetFileMd5(const std::string& path);
  // See ZipUtils: " " on success, "1; " + the error otherwise.
  static std::string unZipFile(const std::string& TargetFile, const std::string& fileDir);
  // Works and calls back on a worker thread.
  static std::future<void> unZipFileAsync(const std::string& zipFile, const std::string& fileDir,
                                          ZipUtils::ErrorCallback onError, ZipUtils::CountCallback onTotalFileCount,
                                          ZipUtils::ProgressCallback onProgress);

  // Cancels every pending timer and loads the scene "GameApp" in place of all loaded scenes; the
  // outgoing framework entry shuts the registry down when it is destroyed.
  static void RestarGame();

  // Five comma-separated integers from the platform, or "0, 0, 0, 0, 1" when the call fails.
  static std::string getSafeAreaInsets();
  // The first four of them; any count other than five gives the zero vector; a part that is
  // not an integer raises FormatError.
  static plat::Vector4 getSafeAreaInset();
};

}  // namespace Tavorine
