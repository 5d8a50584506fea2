/*
 * Keeps the layer names in one table indexed by layer number, filled with the built-in names on
 * first use. An empty string marks an unnamed layer, and names must match exactly, case included.
 */
#include "Platform/Scene/Layers.h"

#include <array>

namespace plat {
namespace {

std::array<std::string, Layers::kCount>& Names() {
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

bool BuiltIn(int layer) { return layer <= 5; }

}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so without this check an empty name would match layer 3.
  if (name.empty()) return -1;
  const auto& n = Names();
  for (int i = 0; i < kCount; ++i)
    if (n[i] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return Names()[layer];
}

bool Layers::SetName(int layer, std::string name) {
  if (layer < 0 || layer >= kCount || BuiltIn(layer)) return false;
  Names()[layer] = std::move(name);
  return true;
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (auto n : names) {
    const int l = NameToLayer(n);
    // "Water" and "UI" give 16 | 32 = 48; a repeated name changes nothing.
    if (l >= 0) mask |= 1u << l;
  }
  return static_cast<int>(mask);
}

void Layers::ResetNames() {
  auto& n = Names();
  for (int i = 6; i < kCount; ++i) n[i].clear();
  n[3].clear();
}

}  // namespace plat
