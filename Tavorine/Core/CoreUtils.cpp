/*
 * Keeps one process-wide cache of services and display settings, and offers file, archive and
 * safe-area helpers that mostly forward to their own utilities. The service accessors are
 * generated from a single macro list: a getter fills its slot from the plug-in manager on demand,
 * a setter replaces it, and ClearCore empties the service slots. The last part publishes these
 * functions by name, with wrappers where module code needs null checks or callbacks moved to the
 * main thread.
 */
#include "Tavorine/Core/CoreUtils.h"

#include <string_view>

#include "Platform/Base/Console.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Base/MainThreadCheck.h"
#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/SceneManager.h"
#include "Platform/Scene/Timers.h"
#include "Platform/Web/Web.h"
#include "Tavorine/Core/Errors.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Core/Files/FileUtils.h"
#include "Tavorine/Core/Interfaces/ILogService.h"
#include "Tavorine/Core/Interfaces/IADService.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Interfaces/IAudioService.h"
#include "Tavorine/Core/Interfaces/IDataService.h"
#include "Tavorine/Core/Interfaces/IHotFixService.h"
#include "Tavorine/Core/Interfaces/IInputManager.h"
#include "Tavorine/Core/Interfaces/INetServcice.h"
#include "Tavorine/Core/Interfaces/IUIManager.h"
#include "Tavorine/Core/Text/InvariantNumbers.h"
#include "Tavorine/Core/Plugin/PluginManager.h"
#include "Tavorine/Core/App/SafeAreaBridge.h"

namespace Tavorine {

namespace {

// Each slot has the name of its getter, so the macros below can write C().Getter for both;
// logService, for instance, expands to std::shared_ptr<ILogService> logService. A filled slot
// shares ownership and keeps its module alive until it is reset or replaced.
struct Cache {
#define TAV_SERVICE_SLOT(Getter, I) std::shared_ptr<I> Getter;
  TAV_CORE_SERVICES(TAV_SERVICE_SLOT)
#undef TAV_SERVICE_SLOT
  CoreUtils::GraphicLevel graphicLevel = CoreUtils::GraphicLevel::HIGH;
  float screenScale = 1.0f;
};

// Built on first use, so code that runs during static initialisation can reach the cache whatever
// the order of the files.
Cache& C() {
  static Cache c;
  return c;
}

// A miss stores nothing, so the next call looks again.
template <class I>
std::shared_ptr<I> Lookup(std::shared_ptr<I>& slot) {
  // When FindModule throws, the assignment does not take place and the slot stays null. The caller
  // gets its own shared_ptr, which remains valid after ClearCore.
  if (!slot) slot = PluginManager::Instance()->FindModule<I>();
  return slot;
}

// Has five parts because getSafeAreaInset accepts no other count.
constexpr std::string_view kSafeAreaFallback = "0, 0, 0, 0, 1";

}  // namespace

// Getter and setter share one name and differ by argument: logService() reads, logService(s)
// replaces. Setting null amounts to clearing that slot, since the next read looks the module up
// again.
#define TAV_SERVICE(Getter, I)                  \
  std::shared_ptr<I> CoreUtils::Getter() {      \
    PLAT_MAIN_THREAD_ONLY("CoreUtils::" #Getter); \
    return Lookup(C().Getter);                  \
  }                                             \
  void CoreUtils::Getter(std::shared_ptr<I> s) { \
    PLAT_MAIN_THREAD_ONLY("CoreUtils::" #Getter); \
    C().Getter = std::move(s);                  \
  }
TAV_CORE_SERVICES(TAV_SERVICE)
#undef TAV_SERVICE

void CoreUtils::ClearCore() {
  PLAT_MAIN_THREAD_ONLY("CoreUtils::ClearCore");
  // Only the cache's own references are dropped; a service held elsewhere lives on. The graphic
  // level and screen scale are not services and keep their values.
  Cache& c = C();
#define TAV_SERVICE_RESET(Getter, I) c.Getter.reset();
  TAV_CORE_SERVICES(TAV_SERVICE_RESET)
#undef TAV_SERVICE_RESET
}

// Expects 0 to 3, the values of GraphicLevel; 2 becomes MEDIUM. The number is cast as it is, not
// clamped.
void CoreUtils::SetGraphicLevel(int level) { C().graphicLevel = static_cast<GraphicLevel>(level); }
CoreUtils::GraphicLevel CoreUtils::GetGraphicLevel() { return C().graphicLevel; }
float CoreUtils::getScreenScale() { return C().screenScale; }
void CoreUtils::setScreenScale(float scale) { C().screenScale = scale; }

void CoreUtils::LoadFileAsync(const std::string& path, BytesCallback completed) {
  const std::string load = FileUtils::ResolveHotfixPath(path);
  plat::Console::Info("LoadFileAsync:" + load);
  // The callback is moved into the request's handler because it has to outlive this call. Without
  // a callback the request is still sent and its result dropped.
  plat::Web::Get(load, [completed = std::move(completed)](const plat::WebResult& r) {
    if (!completed) return;
    // Stays empty on failure, so the receiver cannot tell a failed load from a file of zero
    // length.
    Bytes bytes;
    if (r.Ok()) bytes.assign(r.body.begin(), r.body.end());
    completed(std::move(bytes));
  });
}

void CoreUtils::Encrypt(Bytes& data) { FileScrambler::Encrypt(data); }
void CoreUtils::Decrypt(Bytes& data) { FileScrambler::Decrypt(data); }
void CoreUtils::EncryptFile(const std::string& path) { FileScrambler::EncryptFile(path); }
std::string CoreUtils::GetFileMd5(const std::string& path) { return FileUtils::GetFileMd5(path); }

std::string CoreUtils::unZipFile(const std::string& TargetFile, const std::string& fileDir) {
  return ZipUtils::unZipFile(TargetFile, fileDir);
}

std::future<void> CoreUtils::unZipFileAsync(const std::string& zipFile, const std::string& fileDir,
                                            ZipUtils::ErrorCallback onError,
                                            ZipUtils::CountCallback onTotalFileCount,
                                            ZipUtils::ProgressCallback onProgress) {
  return ZipUtils::unZipFileAsync(zipFile, fileDir, std::move(onError), std::move(onTotalFileCount),
                                  std::move(onProgress));
}

void CoreUtils::RestarGame() {
  // Timers go first, so that none left from the outgoing session fires into the newly loaded
  // scene.
  plat::Timers::CancelAll();
  plat::SceneManager::LoadScene("GameApp", plat::LoadSceneMode::Single);
}

std::string CoreUtils::getSafeAreaInsets() {
  // Whatever the platform call throws ends here, so callers receive text in every case.
  try {
    return SafeAreaBridge::getSafeAreaInsets();
  } catch (...) {
    return std::string(kSafeAreaFallback);
  }
}

plat::Vector4 CoreUtils::getSafeAreaInset() {
  // The parts below are views into this string, so it has to stay alive and unchanged until they
  // have been parsed.
  const std::string text = getSafeAreaInsets();
  std::vector<std::string_view> parts;
  std::string_view rest = text;
  // The last part has no comma after it: substr with npos takes the remainder, which is pushed
  // before the loop ends. Empty text therefore gives one empty part and fails the count check.
  // Spaces after commas stay in the parts, so "0, 1" splits into "0" and " 1".
  for (;;) {
    const std::size_t comma = rest.find(',');
    parts.push_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (parts.size() != 5) return plat::Vector4(0, 0, 0, 0);
  float v[4];
  // The fifth part counts towards the total but is not parsed: "10,44,0,34,1" gives (10, 44, 0,
  // 34).
  for (int i = 0; i < 4; ++i) {
    const std::optional<std::int32_t> n = ParseInt32(parts[i]);
    if (!n) throw FormatError("safe-area insets: '" + std::string(parts[i]) + "' is not an integer");
    v[i] = static_cast<float>(*n);
  }
  return plat::Vector4(v[0], v[1], v[2], v[3]);
}

namespace {

// The module's form of unZipFileAsync: its callbacks run on the main thread, in order.
void UnZipFileAsyncForModule(const std::string& zipFile, const std::string& fileDir, plat::Delegate<void()> onError,
                             plat::Delegate<void(std::int64_t)> onTotalFileCount,
                             plat::Delegate<void(std::int64_t, std::int64_t, std::string)> onProgress) {
  CoreUtils::unZipFileAsync(
      zipFile, fileDir,
      [onError] {
        if (onError) plat::MainThread::Post([onError] { onError(); });
      },
      [onTotalFileCount](std::int64_t total) {
        if (onTotalFileCount) plat::MainThread::Post([onTotalFileCount, total] { onTotalFileCount(total); });
      },
      [onProgress](std::int64_t done, std::int64_t total, const std::string& path) {
        // The path is a reference that belongs to the worker's call, so the posted lambda takes a
        // copy. A missing delegate is tested before posting, which spares the main thread an empty
        // task.
        if (onProgress) plat::MainThread::Post([onProgress, done, total, path] { onProgress(done, total, path); });
      });
}

void SetGraphicLevelForModule(int level) { CoreUtils::SetGraphicLevel(level); }

using Bytes = CoreUtils::Bytes;

}  // namespace

// The by-name faces of the interfaces every program with the core has.
bool AssetsByNameLinked();
bool LogByNameLinked();

namespace {

const plat::Type& RegisterCoreUtils() {
  plat::Type& t = plat::TypeRegistry::Get().Register({"Tavorine.CoreUtils", std::string(plat::kFrameworkAssembly),
                                                      plat::TypeKind::Class, plat::TypeOrigin::Framework, nullptr,
                                                      &typeid(CoreUtils)});
  plat::TypeBuilder<CoreUtils> b(t);
  // The results are ignored. Calling these functions makes the linker include the files that
  // define them, and with those files their registrations.
  AssetsByNameLinked();
  LogByNameLinked();
  // Each service as a getter and a setter, and as a property, the form a module reads it in:
  // CoreUtils.logService.
#define TAV_REFLECT_SERVICE(Getter, I)                                                       \
  b.Static(#Getter, static_cast<std::shared_ptr<I> (*)()>(&CoreUtils::Getter));              \
  b.Static(#Getter, static_cast<void (*)(std::shared_ptr<I>)>(&CoreUtils::Getter));          \
  b.StaticProperty(#Getter, [] { return plat::Value(CoreUtils::Getter()); },                 \
                   [](const plat::Value& v) { CoreUtils::Getter(v.As<std::shared_ptr<I>>()); });
  // The casts in the macro are needed because &CoreUtils::Getter names two overloads. The property
  // lambdas run only when the property is used, so registration itself looks up no service.
  TAV_CORE_SERVICES(TAV_REFLECT_SERVICE)
#undef TAV_REFLECT_SERVICE
  b.StaticProperty(
      "m_graphic_level", [] { return CoreUtils::GetGraphicLevel(); },
      [](CoreUtils::GraphicLevel level) { CoreUtils::SetGraphicLevel(static_cast<int>(level)); });
  // In place on the byte array the module holds.
  b.StaticFn("Decrypt", [](const std::shared_ptr<Bytes>& data) {
     // A module can pass a null array; the test turns that into an exception it can handle before
     // the pointer is dereferenced.
     if (!data) throw plat::ArgumentNullError("CoreUtils.Decrypt: no data");
     CoreUtils::Decrypt(*data);
   }).Names({"data"});
  b.StaticFn("Encrypt", [](const std::shared_ptr<Bytes>& data) {
     if (!data) throw plat::ArgumentNullError("CoreUtils.Encrypt: no data");
     CoreUtils::Encrypt(*data);
   }).Names({"data"});
  b.StaticFn("LoadFileAsync", [](const std::string& path, plat::Delegate<void(Bytes)> completed) {
     // LoadFileAsync receives a lambda here, which is never empty, so its own test for a missing
     // callback cannot notice an empty delegate; hence the second test inside.
     CoreUtils::LoadFileAsync(path, [completed](Bytes bytes) {
       if (completed) completed(std::move(bytes));
     });
   }).Names({"path", "completed"});
  // Functions without overloads bind directly. unZipFileAsync is bound to the wrapper, since the
  // plain one would call module code on a worker thread.
  b.Static("ClearCore", &CoreUtils::ClearCore)
      .Static("GetFileMd5", &CoreUtils::GetFileMd5)
      .Static("GetGraphicLevel", &CoreUtils::GetGraphicLevel)
      .Static("SetGraphicLevel", &SetGraphicLevelForModule)
      .Static("getScreenScale", &CoreUtils::getScreenScale)
      .Static("setScreenScale", &CoreUtils::setScreenScale)
      .Static("RestarGame", &CoreUtils::RestarGame)
      .Static("getSafeAreaInsets", &CoreUtils::getSafeAreaInsets)
      .Static("getSafeAreaInset", &CoreUtils::getSafeAreaInset)
      .Static("unZipFile", &CoreUtils::unZipFile)
      .Static("unZipFileAsync", &UnZipFileAsyncForModule);
  return t;
}

[[maybe_unused]] const plat::Type& kCoreUtilsType = RegisterCoreUtils();

}  // namespace

}  // namespace Tavorine
