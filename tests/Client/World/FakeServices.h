#pragma once
// Stand-ins of the framework services the world map calls, for tests.
#include <string_view>

#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Module.h"

namespace worldtest {

// An asset service that serves nothing but Destroy (which destroys at once).
class NullAssets : public Tavorine::Module, public Tavorine::IAssetService {
  PLAT_TYPE(NullAssets, Tavorine::Module, "WorldTest.NullAssets")

 public:
  static void Reflect(plat::TypeBuilder<NullAssets>& t) { t.Implements<Tavorine::IAssetService>(); }
  void SetOBBPath(std::string_view) override {}
};

}  // namespace worldtest
