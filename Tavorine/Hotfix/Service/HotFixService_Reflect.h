#pragma once
// The hot-fix service in reflection mode: the image "Hotfix.dll.bytes" is a native module.
#include "Tavorine/Hotfix/Service/HotFixService.h"

namespace Tavorine {

class HotFixService_Reflect : public HotFixService {
  PLAT_TYPE(HotFixService_Reflect, HotFixService, "Tavorine.HotFixService_Reflect")

 public:
  static void Reflect(plat::TypeBuilder<HotFixService_Reflect>& t);

  HotFixService_Reflect() = default;
  explicit HotFixService_Reflect(ImageVerifier verifier) : HotFixService(std::move(verifier)) {}

  HotfixMode HotfixDebugMode() override { return HotfixMode::Reflect; }
};

}  // namespace Tavorine
