#pragma once
// Firing a callback list as it stands when it starts: callbacks may add or remove entries
// (themselves included) while it fires; those changes count from the next firing. One that
// throws is logged and the others still run. Nested firings stack on the same scratch, which
// keeps its room, so steady firing allocates nothing.
#include <cstddef>
#include <exception>
#include <vector>

#include "Platform/Runtime/Delegate.h"

namespace Tavorine::detail {

void LogInputCallbackError(std::exception_ptr e);

template <class Sig, class... Args>
void FireList(const plat::DelegateList<Sig>& list, std::vector<plat::Delegate<Sig>>& scratch, const Args&... args) {
  const std::size_t base = scratch.size();
  for (std::size_t i = 0; i < list.size(); ++i) scratch.push_back(list[i]);
  const std::size_t end = scratch.size();
  for (std::size_t i = base; i < end; ++i) {
    const plat::Delegate<Sig> d = scratch[i];
    try {
      d(args...);
    } catch (...) {
      LogInputCallbackError(std::current_exception());
    }
  }
  scratch.resize(base);
}

}  // namespace Tavorine::detail
