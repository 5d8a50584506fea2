#pragma once
// Lazy singleton of a plain class T that derives from TSingleton<T>, hides its parameterless
// constructor and befriends TSingleton<T>:
//
//   class TroopsDatas : public TSingleton<TroopsDatas> {
//     friend class TSingleton<TroopsDatas>;
//     TroopsDatas();
//   };
//
// A class whose constructor is public is refused when it is compiled, with the message below,
// so the run-time error of that case cannot happen.
#include <type_traits>

namespace Tavorine {

template <class T>
class TSingleton {
 public:
  // Created on first use, from any thread. The function-local static is built under the
  // compiler's guard lock and tested before and after taking it; a thread that sees it set sees
  // it fully constructed. A constructor that throws leaves it empty for the next call.
  static T& Instance() {
    static_assert(std::is_base_of_v<TSingleton<T>, T>, "T must derive from TSingleton<T>");
    static_assert(!std::is_default_constructible_v<T>, "class must contain a private constructor");
    static T instance;
    return instance;
  }

  TSingleton(const TSingleton&) = delete;
  TSingleton& operator=(const TSingleton&) = delete;

 protected:
  TSingleton() = default;
  ~TSingleton() = default;
};

}  // namespace Tavorine
