/*
 * Packs dotted version texts into one comparable number, unpacks such numbers again and builds the
 * hot-fix folder paths. The overloads with arguments work on what they are given; their
 * parameterless namesakes read the running application's version and stored hot-fix number and
 * pass them on. The preference key contains the application version, so a hot-fix number stored
 * under one version does not apply to another. The class is registered for lookup by name during
 * static initialization.
 */
#include "Tavorine/Core/Version/VersionUtil.h"

#include "Platform/App/Application.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Tavorine/Core/Errors.h"
#include "Tavorine/Core/Text/InvariantNumbers.h"
#include "Tavorine/Core/Prefs/SecurePlayerPrefs.h"

namespace Tavorine {
namespace {

// Leaves two decimal digits to each part after the first: "1.2.3" with hot-fix 4 gives 1000000 +
// 20000 + 300 + 4 = 1020304. Minor, patch and hot-fix must stay within 0 to 99 to keep numbers
// distinct; "1.2.100" gives 1030000, the same as "1.3.0".
constexpr std::int64_t kWeights[] = {1000000, 10000, 100, 1};

// Sums up to `maxParts` dot-separated parts with their weights. The sum is formed in 64 bits:
// 32-bit parts times these weights cannot overflow it, where a 32-bit sum would wrap from
// major 2148 on.
std::int64_t SumParts(std::string_view text, int maxParts) {
  std::int64_t sum = 0;
  int i = 0;
  std::size_t start = 0;
  while (i < maxParts) {
    std::size_t dot = text.find('.', start);
    // With no further dot, npos makes substr take the rest of the text. A trailing dot leaves an
    // empty part, so "1.2." throws.
    std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    auto v = ParseInt32(part);
    if (!v) throw FormatError("version part '" + std::string(part) + "' of '" + std::string(text) +
                              "' is not a 32-bit integer");
    sum += *v * kWeights[i++];
    // A shorter text ends here and the unused weights add nothing: "1.2" gives 1020000.
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return sum;
}

}  // namespace

std::int64_t VersionUtil::GetVersionNumber(std::string_view appVersion, std::int32_t hotfixNumber) {
  return SumParts(appVersion, 3) + hotfixNumber;
}

std::int64_t VersionUtil::GetVersionNumber(std::string_view version) { return SumParts(version, 4); }

std::string VersionUtil::GetVersionStr(std::int64_t n) {
  return std::to_string(n / 1000000) + "." + std::to_string(n % 1000000 / 10000) + "." +
         std::to_string(n % 10000 / 100) + "." + std::to_string(n % 100);
}

std::string VersionUtil::HotFixKey(std::string_view appVersion) {
  return "HotFixVersion_" + std::string(appVersion);
}

std::string VersionUtil::HotfixVersionPath(const VersionSettings& s) {
  return s.persistentDataPath + "/" + s.version;
}

std::string VersionUtil::HotfixRuntimePath(const VersionSettings& s, std::int32_t hotfixNumber) {
  return HotfixVersionPath(s) + "/" + std::to_string(hotfixNumber);
}

std::string VersionUtil::HotfixContentorixPath(const VersionSettings& s, std::int32_t hotfixNumber,
                                               std::string_view catalogFolder) {
  return HotfixRuntimePath(s, hotfixNumber) + "/" + std::string(catalogFolder);
}

VersionSettings VersionUtil::Current() {
  return {plat::Application::version(), plat::Application::persistentDataPath()};
}

// A version without a stored number reads as 0, which HasHotfix() takes as none; the runtime path
// then ends in "/0".
std::int32_t VersionUtil::HotfixNumber() { return SecurePlayerPrefs::GetInt(HotFixKey(), 0); }

void VersionUtil::SetHotfixNumber(std::int32_t number) { SecurePlayerPrefs::SetInt(HotFixKey(), number); }

std::string VersionUtil::HotFixKey() { return HotFixKey(plat::Application::version()); }

std::string VersionUtil::HotfixVersionPath() { return HotfixVersionPath(Current()); }

std::string VersionUtil::HotfixRuntimePath() { return HotfixRuntimePath(Current(), HotfixNumber()); }

std::string VersionUtil::HotfixContentorixPath(std::string_view catalogFolder) {
  return HotfixContentorixPath(Current(), HotfixNumber(), catalogFolder);
}

std::int64_t VersionUtil::GetVersionNumber() {
  return GetVersionNumber(plat::Application::version(), HotfixNumber());
}

std::string VersionUtil::GetVersionStr() { return GetVersionStr(GetVersionNumber()); }

std::string VersionUtil::GetPlatform() { return plat::Application::platform(); }

namespace {

// What the game-rules module reads by name: the version text, the hot-fix folder and number.
const plat::Type& RegisterVersionUtil() {
  plat::Type& t = plat::TypeRegistry::Get().Register({"Tavorine.VersionUtil", std::string(plat::kFrameworkAssembly),
                                                      plat::TypeKind::Class, plat::TypeOrigin::Framework, nullptr,
                                                      &typeid(VersionUtil)});
  plat::TypeBuilder<VersionUtil> b(t);
  // The casts pick one overload each, since the bare name of an overloaded function is ambiguous
  // here.
  b.Static("GetVersionStr", static_cast<std::string (*)()>(&VersionUtil::GetVersionStr))
      .Static("GetVersionStr", static_cast<std::string (*)(std::int64_t)>(&VersionUtil::GetVersionStr))
      .Names({"versionNumber"})
      .Static("GetVersionNumber", static_cast<std::int64_t (*)()>(&VersionUtil::GetVersionNumber))
      .Static("GetPlatform", &VersionUtil::GetPlatform)
      .Static("HasHotfix", &VersionUtil::HasHotfix);
  b.StaticProperty("HotfixVersionPath", [] { return VersionUtil::HotfixVersionPath(); })
      .StaticProperty("HotfixRuntimePath", [] { return VersionUtil::HotfixRuntimePath(); })
      .StaticProperty("HotFixKey", [] { return VersionUtil::HotFixKey(); })
      .StaticProperty("HotfixNumber", [] { return VersionUtil::HotfixNumber(); },
                      [](std::int32_t n) { VersionUtil::SetHotfixNumber(n); });
  return t;
}

// Initializing this reference is what runs the registration; nothing reads it afterwards.
[[maybe_unused]] const plat::Type& kVersionUtilType = RegisterVersionUtil();

}  // namespace

}  // namespace Tavorine
