// A native module without the entry class "Hotfix.Game".
#include "Tavorine/Hotfix/Native/NativeModuleAbi.h"

namespace service_test {

class Stray : public plat::Object {
  TAV_NATIVE_TYPE(Stray, plat::Object)

 public:
  static void Reflect(plat::TypeBuilder<Stray>&) {}
};

}  // namespace service_test

TAV_HOTFIX_MODULE("HotfixServiceNoEntry", r) { r.Class<service_test::Stray>("HotfixServiceNoEntry.Stray"); }
