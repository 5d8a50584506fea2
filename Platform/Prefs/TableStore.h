/*
 * Each call locks on its own, so single operations are atomic but a get followed by a set is not.
 * Subclasses reach the entries only as whole tables, through Snapshot and Replace.
 */
#pragma once
// A preference store over an in-memory table; subclasses decide what Save does.
#include <mutex>

#include "Platform/Prefs/IPreferenceStore.h"
#include "Platform/Prefs/PrefTable.h"

namespace plat {

class TableStore : public IPreferenceStore {
 public:
  Kind KindOf(std::string_view key) const override;
  bool HasKey(std::string_view key) const override;
  int GetInt(std::string_view key, int def = 0) const override;
  float GetFloat(std::string_view key, float def = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view def = {}) const override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

 protected:
  // A copy taken under the lock, consistent even while other threads write.
  PrefTable Snapshot() const;
  void Replace(PrefTable t);

 private:
  void Put(std::string_view key, PrefValue v);
  template <class T>
  T Get(std::string_view key, T def) const;

  // Guards table_ and is not recursive; mutable so that const getters can lock it.
  mutable std::mutex mu_;
  PrefTable table_;
};

}  // namespace plat
