#pragma once
// The C++ signatures of callbacks a library takes from scripts, under the name an interpreter
// set-up registers that shape by. A library declares them next to its own types, so the set-up
// registers its rows without linking every library; a row nobody declared is left out.
#include <initializer_list>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace plat {

void DeclareCallbackShape(std::string_view name, std::initializer_list<const std::type_info*> sigs);
// The signatures declared for `name`, the first one the shape's own; null when none were.
const std::vector<const std::type_info*>* FindCallbackShape(std::string_view name);

// Used at namespace scope: `const bool kShapes = plat::DeclareShape<float(Item)>("ListView.ListItem -> float");`
template <class Sig, class... Aliases>
bool DeclareShape(std::string_view name) {
  DeclareCallbackShape(name, {&typeid(Sig), &typeid(Aliases)...});
  return true;
}

}  // namespace plat
