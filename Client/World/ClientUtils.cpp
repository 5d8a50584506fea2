#include "Client/World/ClientUtils.h"

#include "Client/World/LevelDetailManager.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/EngineObject.h"

namespace Client {

plat::Weak<LevelDetailManager> ClientUtils::s_lodManager;

LevelDetailManager* ClientUtils::lodManager() {
  if (LevelDetailManager* m = s_lodManager.get()) return m;
  LevelDetailManager* m = LevelDetailManager::Instance();
  s_lodManager = m ? plat::MakeWeak(m) : plat::Weak<LevelDetailManager>();
  return m;
}

void ClientUtils::ClearCore() {}

namespace {
const plat::Type& RegisterClientUtils() {
  plat::Type& t = plat::TypeRegistry::Get().Register({"Client.ClientUtils", std::string(plat::kFrameworkAssembly),
                                                      plat::TypeKind::Class, plat::TypeOrigin::Framework, nullptr,
                                                      &typeid(ClientUtils)});
  plat::TypeBuilder<ClientUtils> b(t);
  b.Static("lodManager", +[] { return plat::MakeWeak(ClientUtils::lodManager()); }).Static("ClearCore", &ClientUtils::ClearCore);
  return t;
}
[[maybe_unused]] const plat::Type& kClientUtilsType = RegisterClientUtils();
}  // namespace

}  // namespace Client
