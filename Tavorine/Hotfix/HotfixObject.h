#pragma once
// The one handle implementation, made by both hosts. It refers to its host, never to the module's
// world, and outlives neither safely: once the host is gone every call returns an empty result.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "Tavorine/Hotfix/HotfixApp.h"

namespace Tavorine {

class HotfixObject final : public IHotfixObject {
 public:
  HotfixObject(HotfixApp& rApp, std::string rTypeName) : mTypeName(std::move(rTypeName)), mApp(rApp.WeakSelf()) {}

  const std::string& TypeName() const override { return mTypeName; }
  const plat::Value& Object() const override { return mObject; }
  plat::Value Invoke(std::string_view rMethodName, const plat::ArgList& rArgs) override;
  void InvokeNoResult(std::string_view rMethodName, const plat::ArgList& rArgs) override;
  plat::Value InvokeParent(std::string_view rParentType, std::string_view rMethodName,
                           const plat::ArgList& rArgs) override;
  plat::Value InvokeStatic(std::string_view rMethodName, const plat::ArgList& rArgs) override;

  // Set once by the creating host.
  void SetObject(plat::Value o) {
    mObject = std::move(o);
    memo_ = {};
  }

  // What a host resolved for the last call through this handle, so that a call made every frame
  // looks nothing up again. `owner` and `version` say whose resolution it is and whether it is
  // still current; `object` null means the method was not found.
  struct CallMemo {
    std::uint64_t owner = 0, version = 0;
    std::string method;
    std::size_t arity = 0;
    const void* object = nullptr;
    const void* target = nullptr;

    bool Matches(std::uint64_t o, std::uint64_t v, std::string_view m, std::size_t a) const {
      if (owner != o || version != v || arity != a || method.size() != m.size()) return false;
      return SameBytes(method.data(), m.data(), m.size());
    }
    // Names are short: two overlapping word loads each side beat a call to memcmp.
    static bool SameBytes(const char* x, const char* y, std::size_t n) {
      if (n > 16) return std::memcmp(x, y, n) == 0;
      if (n >= 8) return Word<std::uint64_t>(x, y, 0) && Word<std::uint64_t>(x, y, n - 8);
      if (n >= 4) return Word<std::uint32_t>(x, y, 0) && Word<std::uint32_t>(x, y, n - 4);
      for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return false;
      return true;
    }
    template <class W>
    static bool Word(const char* x, const char* y, std::size_t at) {
      W a, b;
      std::memcpy(&a, x + at, sizeof a);
      std::memcpy(&b, y + at, sizeof b);
      return a == b;
    }
  };
  CallMemo& Memo() const { return memo_; }

 private:
  std::string mTypeName;
  plat::Weak<HotfixApp> mApp;
  plat::Value mObject;
  mutable CallMemo memo_;
};

}  // namespace Tavorine
