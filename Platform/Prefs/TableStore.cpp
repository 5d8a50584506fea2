/*
 * Implements the typed getters and setters over one map guarded by one mutex. Getters go through
 * Get or KindOf and setters through Put, and each of these takes the lock itself, so their callers
 * must not already hold it.
 */
#include "Platform/Prefs/TableStore.h"

namespace plat {

// Returns a copy, so the result stays valid after the lock is released. Kinds are not converted:
// GetFloat on an int entry gives the default.
template <class T>
T TableStore::Get(std::string_view key, T def) const {
  std::lock_guard lk(mu_);
  const auto it = table_.find(key);
  if (it == table_.end()) return def;
  const T* v = std::get_if<T>(&it->second);
  return v ? *v : def;
}

IPreferenceStore::Kind TableStore::KindOf(std::string_view key) const {
  std::lock_guard lk(mu_);
  const auto it = table_.find(key);
  if (it == table_.end()) return Kind::None;
  // Kind lists None first and then the kinds in PrefValue's order, so index 0 (int) becomes 1,
  // Kind::Int. Both orders must change together.
  return static_cast<Kind>(it->second.index() + 1);
}

bool TableStore::HasKey(std::string_view key) const { return KindOf(key) != Kind::None; }
int TableStore::GetInt(std::string_view key, int def) const { return Get<int>(key, def); }
float TableStore::GetFloat(std::string_view key, float def) const { return Get<float>(key, def); }
std::string TableStore::GetString(std::string_view key, std::string_view def) const {
  return Get<std::string>(key, std::string(def));
}

void TableStore::Put(std::string_view key, PrefValue v) {
  std::lock_guard lk(mu_);
  // The map's transparent comparison finds a string_view directly; a key string is built only for
  // a new entry.
  const auto it = table_.find(key);
  if (it != table_.end()) it->second = std::move(v);
  else table_.emplace(std::string(key), std::move(v));
}

void TableStore::SetInt(std::string_view key, int value) { Put(key, value); }
void TableStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void TableStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

void TableStore::DeleteKey(std::string_view key) {
  std::lock_guard lk(mu_);
  const auto it = table_.find(key);
  if (it != table_.end()) table_.erase(it);
}

void TableStore::DeleteAll() {
  std::lock_guard lk(mu_);
  table_.clear();
}

PrefTable TableStore::Snapshot() const {
  std::lock_guard lk(mu_);
  return table_;
}

void TableStore::Replace(PrefTable t) {
  std::lock_guard lk(mu_);
  table_ = std::move(t);
}

}  // namespace plat
