// A native module built against a newer ABI than the host's: the host must refuse it, and it must
// register nothing.
#include "Tavorine/Hotfix/Native/NativeModuleAbi.h"

#undef TAV_HOTFIX_ABI_VERSION
#define TAV_HOTFIX_ABI_VERSION 1000u

namespace abi_test {
class Newer : public plat::Object {
  TAV_NATIVE_TYPE(Newer, plat::Object)
};
}  // namespace abi_test

TAV_HOTFIX_MODULE("AbiTest", r) { r.Class<abi_test::Newer>("AbiTest.Newer"); }
