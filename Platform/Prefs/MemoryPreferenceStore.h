#pragma once
// A store that keeps nothing on disk; tests read how often it was saved.
#include <atomic>

#include "Platform/Prefs/TableStore.h"

namespace plat {

class MemoryPreferenceStore : public TableStore {
 public:
  bool Save() override {
    ++saves_;
    return true;
  }
  int SaveCount() const { return saves_; }

 private:
  std::atomic<int> saves_{0};
};

}  // namespace plat
