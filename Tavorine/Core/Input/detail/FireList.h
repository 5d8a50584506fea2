#pragma once
// Firing a callback list as it stands when it starts: callbacks may add or remove entries
// (themselves included) while it fires; those changes count from the next firing. One that
// throws is logged and the others still run. The list's own snapshot keeps the entries alive,
// so steady firing allocates nothing.
#include <exception>

#include "Platform/Runtime/Delegate.h"

namespace Tavorine::detail {

void LogInputCallbackError(std::exception_ptr e);

template <class Sig, class... Args>
void FireList(const plat::DelegateList<Sig>& list, const Args&... args) {
  const auto entries = list.Snapshot();
  if (!entries) return;
  for (const plat::Delegate<Sig>& d : *entries) {
    try {
      d(args...);
    } catch (...) {
      LogInputCallbackError(std::current_exception());
    }
  }
}

}  // namespace Tavorine::detail
