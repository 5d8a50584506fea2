#pragma once
// Materials keep their named shader values and textures; nothing is drawn. A renderer's
// `material()` makes its own instance, named "<name> (Instance)", on first use, while
// `sharedMaterial` stays shared. A copy shares the texture objects, not the tables.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Math/Color.h"
#include "Platform/Render/Texture.h"
#include "Platform/Runtime/Object.h"
#include "Platform/Scene/GameObject.h"

namespace plat {

class Material : public Object {
  PLAT_TYPE(Material, Object, "Platform.Material")

 public:
  Material() = default;
  explicit Material(std::string n) : name(std::move(n)) {}
  std::string name;
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, Color, std::less<>> colors;
  // Texture objects of the renderer layer by property name ("_MainTex", "_MaskTex"...).
  std::map<std::string, std::shared_ptr<Object>, std::less<>> textures;

  void SetTexture(std::string_view key, std::shared_ptr<Object> t) {
    textures.insert_or_assign(std::string(key), std::move(t));
  }
  std::shared_ptr<Object> GetTexture(std::string_view key) const {
    auto it = textures.find(key);
    return it == textures.end() ? nullptr : it->second;
  }
  std::shared_ptr<Object> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Object> t) { SetTexture("_MainTex", std::move(t)); }
  std::string ToString() const override { return name; }

  void SetFloat(std::string_view key, float v) { floats.insert_or_assign(std::string(key), v); }
  float GetFloat(std::string_view key) const {
    auto it = floats.find(key);
    return it == floats.end() ? 0.0f : it->second;
  }
  void SetColor(std::string_view key, const Color& c) { colors.insert_or_assign(std::string(key), c); }
  Color GetColor(std::string_view key) const {
    auto it = colors.find(key);
    return it == colors.end() ? Color{0, 0, 0, 0} : it->second;
  }
};

// Per-renderer values over its material's, replaced whole by SetPropertyBlock (the renderer keeps
// a copy), so renderers that share a material keep sharing it.
struct MaterialPropertyBlock {
  std::map<std::string, float, std::less<>> floats;
  void SetFloat(std::string_view key, float v) { floats.insert_or_assign(std::string(key), v); }
  std::optional<float> GetFloat(std::string_view key) const {
    auto it = floats.find(key);
    return it == floats.end() ? std::nullopt : std::optional<float>(it->second);
  }
  std::map<std::string, Color, std::less<>> colors;
  void SetColor(std::string_view key, const Color& c) { colors.insert_or_assign(std::string(key), c); }
  std::optional<Color> GetColor(std::string_view key) const {
    auto it = colors.find(key);
    return it == colors.end() ? std::nullopt : std::optional<Color>(it->second);
  }
  void Clear() { floats.clear(), colors.clear(); }
};

class MeshRenderer final : public Behaviour {
  PLAT_COMPONENT(MeshRenderer, Behaviour, "Platform.MeshRenderer")

 public:
  MeshRenderer() = default;
  // A clone shares the material until it asks for its own.
  MeshRenderer(const MeshRenderer& o)
      : Behaviour(o), sharedMaterial(o.sharedMaterial), propertyBlock_(o.propertyBlock_) {}
  std::shared_ptr<Material> sharedMaterial;
  std::shared_ptr<Material> material();
  // Replaces the material (shared or not): the next material() instances the new one.
  void SetMaterial(std::shared_ptr<Material> m) {
    sharedMaterial = std::move(m);
    instanced_ = false;
  }
  void SetPropertyBlock(const MaterialPropertyBlock& b) { propertyBlock_ = b; }
  const MaterialPropertyBlock& GetPropertyBlock() const { return propertyBlock_; }

 private:
  bool instanced_ = false;
  MaterialPropertyBlock propertyBlock_;
};

// Values every shader sees, by name.
class Shader {
 public:
  static void SetGlobalFloat(std::string_view name, float v);
  static float GetGlobalFloat(std::string_view name);  // 0 when never set
  static void ClearGlobals();
};

class QualitySettings {
 public:
  static float shadowDistance() { return shadowDistance_; }
  static void SetShadowDistance(float d) {
    shadowDistance_ = d;
    ++shadowDistanceSets_;
  }
  // How often it was set (for tests and diagnostics).
  static int shadowDistanceSets() { return shadowDistanceSets_; }
  static void Reset() { shadowDistance_ = 150.0f, shadowDistanceSets_ = 0; }

 private:
  static inline float shadowDistance_ = 150.0f;
  static inline int shadowDistanceSets_ = 0;
};

}  // namespace plat
