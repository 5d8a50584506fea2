#pragma once
// The sample game-rules module (native): the entry class the hot-fix service drives. Built into
// samples/content-native/Hotfix.dll.bytes; it links nothing of the runtime and resolves it against the client.
#include <string>

#include "Platform/Runtime/Value.h"
#include "Tavorine/Hotfix/Native/NativeModuleAbi.h"

namespace hotfix_sample {

class Game : public plat::Object {
  TAV_NATIVE_TYPE(Game, plat::Object)

 public:
  virtual void Initialize(const plat::Value& pluginManager, const std::string& serviceName);
  virtual void Update();
  virtual void Shut();

  static void Reflect(plat::TypeBuilder<Game>& t) {
    t.Method("Initialize", &Game::Initialize);
    PLAT_METHOD(t, Update);
    PLAT_METHOD(t, Shut);
  }

 private:
  long frames_ = 0;
};

}  // namespace hotfix_sample
