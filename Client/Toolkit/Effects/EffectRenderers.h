#pragma once
// What the effect components need of the engine's renderers, which this host does not draw: a
// renderer with a sorting order and its own material (texture offsets and scales by property
// name), particle systems and trail renderers.
#include <map>
#include <string>

#include "Platform/Math/Vector2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace Client {

struct EffectMaterial {
  std::map<std::string, plat::Vector2> textureOffsets, textureScales;
  void SetTextureOffset(const std::string& name, plat::Vector2 v) { textureOffsets[name] = v; }
  void SetTextureScale(const std::string& name, plat::Vector2 v) { textureScales[name] = v; }
};

class Renderer : public plat::Component {
  PLAT_COMPONENT(Renderer, plat::Component, "Client.Renderer")

 public:
  Renderer() = default;
  Renderer(const Renderer& o) : plat::Component(o), sortingOrder(o.sortingOrder), material(o.material) {}
  int sortingOrder = 0;
  EffectMaterial material;  // the renderer's own copy
};

class TrailRenderer : public Renderer {
  PLAT_COMPONENT(TrailRenderer, Renderer, "Client.TrailRenderer")

 public:
  TrailRenderer() = default;
  TrailRenderer(const TrailRenderer& o) : Renderer(o) {}
};

class ParticleSystem : public plat::Component {
  PLAT_COMPONENT(ParticleSystem, plat::Component, "Client.ParticleSystem")

 public:
  ParticleSystem() = default;
  ParticleSystem(const ParticleSystem& o) : plat::Component(o) {}
};

}  // namespace Client
