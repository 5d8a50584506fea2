/*
 * Creates a renderer's own material on demand and holds the shader globals in one process-wide
 * map.
 */
#include "Platform/Render/Material.h"

namespace plat {

std::shared_ptr<Material> MeshRenderer::material() {
  if (!instanced_) {
    auto own = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    own->name = (sharedMaterial ? sharedMaterial->name : std::string()) + " (Instance)";
    // The instance takes the place of the shared pointer in this renderer only; other renderers
    // keep the original.
    sharedMaterial = std::move(own);
    instanced_ = true;
  }
  return sharedMaterial;
}

namespace {
// Built on first use, so it also works during static initialisation.
std::map<std::string, float, std::less<>>& Globals() {
  static std::map<std::string, float, std::less<>> g;
  return g;
}
}  // namespace

void Shader::SetGlobalFloat(std::string_view name, float v) { Globals().insert_or_assign(std::string(name), v); }
float Shader::GetGlobalFloat(std::string_view name) {
  auto it = Globals().find(name);
  return it == Globals().end() ? 0.0f : it->second;
}
void Shader::ClearGlobals() { Globals().clear(); }

}  // namespace plat
