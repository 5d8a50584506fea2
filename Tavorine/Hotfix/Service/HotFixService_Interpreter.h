#pragma once
// The hot-fix service in interpreter mode: the Lua image "Hotfix.dll.bytes".
#include "Tavorine/Hotfix/Service/HotFixService.h"

namespace Tavorine {

class HotFixService_Interpreter : public HotFixService {
  PLAT_TYPE(HotFixService_Interpreter, HotFixService, "Tavorine.HotFixService_Interpreter")

 public:
  static void Reflect(plat::TypeBuilder<HotFixService_Interpreter>& t);

  HotFixService_Interpreter() = default;
  explicit HotFixService_Interpreter(ImageVerifier verifier) : HotFixService(std::move(verifier)) {}

  HotfixMode HotfixDebugMode() override { return HotfixMode::Interpreter; }
};

}  // namespace Tavorine
