/*
 * Keeps integers by key in a map and gives access to one shared store, created on first use. Use
 * replaces that store, so a reference from Current must not be kept across it unless something
 * else owns the old store.
 */
#include "Client/Toolkit/Language/ClientPreferences.h"

namespace Client {

int MemoryClientPreferences::GetInt(std::string_view key, int defaultValue) {
  auto it = ints_.find(key);
  return it == ints_.end() ? defaultValue : it->second;
}

void MemoryClientPreferences::DeleteKey(std::string_view key) {
  auto it = ints_.find(key);
  if (it != ints_.end()) ints_.erase(it);
}

namespace {
std::shared_ptr<IClientPreferences>& Slot() {
  static std::shared_ptr<IClientPreferences> s = std::make_shared<MemoryClientPreferences>();
  return s;
}
}  // namespace

IClientPreferences& ClientPreferences::Current() { return *Slot(); }

void ClientPreferences::Use(std::shared_ptr<IClientPreferences> store) {
  Slot() = store ? std::move(store) : std::make_shared<MemoryClientPreferences>();
}

}  // namespace Client
