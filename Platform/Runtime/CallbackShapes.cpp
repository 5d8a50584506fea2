/*
 * Keeps one locked, process-wide table of the signatures declared for each shape name.
 */
#include "Platform/Runtime/CallbackShapes.h"

#include <map>
#include <mutex>
#include <string>

namespace plat {
namespace {

struct Declared {
  std::mutex lock;  // declarations run in static initialisers of any library
  std::map<std::string, std::vector<const std::type_info*>, std::less<>> byName;
};

// A function-local static exists by the first declaration, whichever library's initialiser runs
// first.
Declared& Shapes() {
  static Declared d;
  return d;
}

}  // namespace

void DeclareCallbackShape(std::string_view name, std::initializer_list<const std::type_info*> sigs) {
  Declared& d = Shapes();
  std::lock_guard hold(d.lock);
  auto& list = d.byName[std::string(name)];
  for (const std::type_info* s : sigs) {
    bool known = false;
    // Compares the type_info objects, not their addresses, which may differ between libraries.
    for (const std::type_info* k : list) known = known || *k == *s;
    if (!known) list.push_back(s);
  }
}

const std::vector<const std::type_info*>* FindCallbackShape(std::string_view name) {
  Declared& d = Shapes();
  std::lock_guard hold(d.lock);
  auto it = d.byName.find(name);
  // Map nodes stay put when other names are added.
  return it == d.byName.end() ? nullptr : &it->second;
}

}  // namespace plat
