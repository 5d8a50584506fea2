#include "Platform/Prefs/PlayerPrefs.h"

#include <mutex>
#include <utility>

#include "Platform/Prefs/FilePreferenceStore.h"

namespace plat {
namespace {

struct Slot {
  std::mutex mu;
  std::shared_ptr<IPreferenceStore> store;
};

Slot& S() {
  static Slot s;
  return s;
}

}  // namespace

void PlayerPrefs::SetStore(std::shared_ptr<IPreferenceStore> store) {
  std::shared_ptr<IPreferenceStore> old;  // released outside the lock
  std::lock_guard lk(S().mu);
  old = std::exchange(S().store, std::move(store));
}

std::shared_ptr<IPreferenceStore> PlayerPrefs::Store() {
  Slot& s = S();
  {
    std::lock_guard lk(s.mu);
    if (s.store) return s.store;
  }
  // Opened outside the lock: opening logs, and a console hook may read preferences.
  auto made = std::make_shared<FilePreferenceStore>();
  std::lock_guard lk(s.mu);
  if (!s.store) s.store = std::move(made);
  return s.store;
}

}  // namespace plat
